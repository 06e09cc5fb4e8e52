/*
 * Plays a small FTP server on the loopback interface, in a thread of its own. Serve takes one
 * control connection at a time, and Session answers its commands from the listing and file map
 * given at construction. EPSV or PASV opens a second listening socket, which the next LIST or RETR
 * uses for one data connection and then closes, so a client must ask for a new one before each
 * transfer.
 */
#include "RawFtpPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {

// The address keeps port 0, so the system picks a free port and getsockname tells which. On
// failure the result is -1 and *port is untouched.
int ListenLoopback(int* port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

// Waits up to 5 s for a connection.
int AcceptWithin(int listening)
{
    pollfd p{listening, POLLIN, 0};
    if (poll(&p, 1, 5000) != 1)
        return -1;
    return accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
}

void Send(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        // One call may take only part of the text, hence the loop. MSG_NOSIGNAL turns a client
        // that has gone into an error return instead of a SIGPIPE, which would by default end the
        // process.
        const ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

// One command line without its CR LF; false when the client went.
bool ReadLine(int fd, std::string* line)
{
    line->clear();
    char c = 0;
    // Reads one byte at a time, so nothing after the line end is taken from the socket and lost to
    // the next call.
    while (recv(fd, &c, 1, 0) == 1) {
        if (c == '\n') {
            if (!line->empty() && line->back() == '\r')
                line->pop_back();
            return true;
        }
        *line += c;
    }
    return false;
}

// The last component of a path argument.
std::string BaseName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

RawFtpPeer::RawFtpPeer(std::string listing, std::map<std::string, File> files)
    : m_listing(std::move(listing)), m_files(std::move(files))
{
    // Listening starts before the thread, so on success m_port is set and clients can connect as
    // soon as the constructor returns.
    m_listen = ListenLoopback(&m_port);
    m_thread = std::thread([this] { Serve(); });
}

RawFtpPeer::~RawFtpPeer()
{
    // The socket is closed last because the thread polls it until it sees the flag. A session
    // looks at the flag only between command lines, so a client that stays connected and silent
    // holds up the join.
    m_stop = true;
    m_thread.join();
    close(m_listen);
}

void RawFtpPeer::Serve()
{
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        if (poll(&p, 1, 100) != 1)
            continue;
        const int control = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (control >= 0) {
            Session(control);
            close(control);
        }
    }
}

void RawFtpPeer::Session(int control)
{
    Send(control, "220 raw peer\r\n");
    int passive = -1;
    std::string line;
    while (!m_stop && ReadLine(control, &line)) {
        const std::string verb = line.substr(0, line.find(' '));
        // A bare verb such as PWD has no argument; without the size test, substr(4) on its three
        // characters would throw.
        const std::string argument = line.size() > verb.size() ? line.substr(verb.size() + 1) : "";
        if (verb == "USER") {
            Send(control, "331 password\r\n");
        } else if (verb == "PASS") {
            Send(control, "230 in\r\n");
        } else if (verb == "PWD") {
            Send(control, "257 \"/\"\r\n");
        } else if (verb == "CWD") {
            Send(control, "250 ok\r\n");
        } else if (verb == "TYPE") {
            Send(control, "200 ok\r\n");
        } else if (verb == "EPSV" || verb == "PASV") {
            if (passive >= 0)
                close(passive);
            int port = 0;
            passive = ListenLoopback(&port);
            // PASV sends the port as two bytes: 50001 goes out as 195,81, since 195 * 256 + 81 =
            // 50001.
            if (verb == "EPSV")
                Send(control, "229 Entering Extended Passive Mode (|||" + std::to_string(port) + "|)\r\n");
            else
                Send(control, "227 Entering Passive Mode (127,0,0,1," + std::to_string(port / 256) + "," +
                                  std::to_string(port % 256) + ")\r\n");
        } else if (verb == "SIZE") {
            const auto file = m_files.find(BaseName(argument));
            if (file == m_files.end())
                Send(control, "550 no such file\r\n");
            else
                Send(control, "213 " + std::to_string(file->second.size) + "\r\n");
        } else if (verb == "REST") {
            Send(control, "350 ok\r\n");
        } else if (verb == "LIST" || verb == "RETR") {
            // LIST may leave this iterator at end(), so each later use of it is guarded by a test
            // for RETR.
            const auto file = m_files.find(BaseName(argument));
            if (verb == "RETR" && file == m_files.end()) {
                Send(control, "550 no such file\r\n");
                continue;
            }
            Send(control, "150 data\r\n");
            const int data = AcceptWithin(passive);
            close(passive);
            passive = -1;
            if (data >= 0) {
                Send(data, verb == "LIST" ? m_listing : file->second.content);
                // The content has been sent but the connection stays open: a client that waits for
                // the close as the end of the file gets it only once the peer is stopped.
                while (verb == "RETR" && file->second.hang && !m_stop)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                close(data);
            }
            const bool broken = verb == "RETR" && file->second.broken;
            Send(control, broken ? "451 transfer aborted\r\n" : "226 done\r\n");
        } else if (verb == "QUIT") {
            Send(control, "221 bye\r\n");
            break;
        } else {
            Send(control, "502 not here\r\n");
        }
    }
    if (passive >= 0)
        close(passive);
}
