// The watcher: accept (servers), read, hand every read to the handlers, and
// listen again when a server's client goes away.
#include "WvSocket/WvSocketComm.h"

#include "WvSocketLog.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// A datagram carries one 96-byte record; a stream read takes what is there,
// up to many records, and the handler finds their boundaries.
constexpr DWORD kDatagramSize = 96;
constexpr DWORD kStreamReadSize = 96 * 64;

}  // namespace

// Body of the watcher: gets a connection, then reads until the link closes or no new connection
// can be had. Each new connection restarts lastRead and the clocks together, or Overdue would
// judge it by the times of the one before.
void WvSocketComm::Run()
{
    // The front of the buffer is reserved for an address. Smart-addressed reads fill it from the
    // start, other reads begin behind it, and the handler gets the pointer that matches.
    unsigned char buffer[kSockAddrPrefix + kStreamReadSize] = {};
    if (!m_server) {
        SockAddrIn peer;
        if (GetPeerName(peer))
            std::memcpy(buffer, &peer, kSockAddrPrefix);
    } else if (m_type == SOCK_STREAM && !AcceptClient()) {
        return;
    }
    const DWORD payload = m_type == SOCK_STREAM ? kStreamReadSize : kDatagramSize;
    auto lastRead = Clock::now();
    StartClocks();
    while (IsOpen()) {
        const DWORD got = m_smartAddressing ? ReadComm(buffer, kSockAddrPrefix + payload, kReadTimeoutMs)
                                            : ReadComm(buffer + kSockAddrPrefix, payload, kReadTimeoutMs);
        if (got == SOCKET_ERROR) {
            // An error while the link is being closed is the expected end, so no event is raised.
            if (!IsOpen() || m_closing)
                break;
            OnEvent(EVENT_ABANDONED);
            // A client gets false here and its watcher ends; a server listens again and waits for
            // the next client.
            if (!RecreateSocket())
                break;
            lastRead = Clock::now();
            StartClocks();
            continue;
        }
        if (got != 0) {
            lastRead = Clock::now();
            // Just the prefix means a datagram without payload.
            if (m_smartAddressing && got == kSockAddrPrefix)
                OnEvent(EVENT_ZERO_LENGTH);
            else
                OnDataReceived(m_smartAddressing ? buffer : buffer + kSockAddrPrefix, got);
        }
        // Checked on every round, also after a read that brought nothing, so a silent peer is
        // noticed too.
        if (const std::string why = Overdue(lastRead); !why.empty()) {
            SockAddrIn peer;
            char text[32] = "?";
            // The name is fetched while the socket is still open; after CloseComm there would be
            // no peer to ask.
            if (GetPeerName(peer))
                peer.Describe(text);
            WvSocketLog("connection %s %s closed: %s", m_server ? "from" : "to", text, why.c_str());
            if (!m_server)
                CloseComm();  // the server sees it go; this watcher ends below
            OnEvent(EVENT_ABANDONED);
            if (!RecreateSocket())
                break;
            lastRead = Clock::now();
            StartClocks();
        }
    }
}

void WvSocketComm::StartClocks()
{
    m_lastValid = Clock::now();
    m_refusedInRow = 0;
}

void WvSocketComm::RecordValid()
{
    m_lastValid = Clock::now();
    // One valid record ends the run, so scattered refusals do not add up.
    m_refusedInRow = 0;
}

void WvSocketComm::RecordRefused()
{
    ++m_refusedInRow;
}

// Gives the reason to drop the connection, or an empty string to keep it. Only non-broadcast
// streams are judged. The refusal count and the unfinished record apply to both ends, the idle
// limits to servers only.
std::string WvSocketComm::Overdue(Clock::time_point lastRead) const
{
    if (m_type != SOCK_STREAM || m_broadcast)
        return {};
    const auto now = Clock::now();
    const auto past = [&](Clock::time_point since, DWORD ms) {
        // A limit of 0 switches the test off.
        return ms != 0 && now - since >= std::chrono::milliseconds(ms);
    };
    const auto told = [](const char* why, DWORD ms) { return why + std::to_string(ms) + " ms"; };
    if (RefusedTooOften())
        return std::to_string(m_refusedInRow) + " records refused in a row";
    const auto begun = RecordBegun();
    // The limit is read once, so the value tested is also the one named in the message.
    if (const DWORD limit = m_recordTimeoutMs; begun && past(*begun, limit))
        return told("record not whole within ", limit);
    if (!m_server)
        return {};
    // Refused records do not keep a client's place: only valid ones do.
    const DWORD idle = m_idleLimitMs;
    if (past(lastRead, idle))
        return told("nothing received for ", idle);
    // With a limit of 5000 ms, a client sending a bad record every second passes the test above
    // but fails this one 5000 ms after its last valid record.
    if (JudgesRecords() && past(m_lastValid, idle))
        return told("no valid record for ", idle);
    return {};
}

bool WvSocketComm::RecreateSocket()
{
    if (!m_server || m_type == 0)
        return false;
    {
        // With both mutexes held no SendStream is under way, so the descriptor cannot be closed,
        // and its number reused, beneath a writer. scoped_lock takes the pair without risk of
        // deadlock.
        std::scoped_lock lock(m_writeMutex, m_socketMutex);
        if (m_socket != INVALID_SOCKET)
            ShutdownConnection(m_socket);
        m_socket = INVALID_SOCKET;
    }
    const CString port = m_servicePort;
    const CString address = m_serviceIP;
    if (!CreateSocket(port, m_family, m_type, address, 0)) {
        if (!m_closing)
            WvSocketLog("cannot listen again on %s:%s", address.GetString(), port.GetString());
        return false;
    }
    // A broadcast socket has no client to accept and can be read at once.
    if (m_broadcast)
        return true;
    return AcceptClient();
}

// Serves one client at a time: the accepted socket takes the listener's place in m_socket and the
// listener is closed. Nobody else can connect until RecreateSocket listens again. A peer that is
// not configured is dropped and the wait goes on.
bool WvSocketComm::AcceptClient()
{
    for (;;) {
        const int listener = CurrentSocket();
        if (listener == INVALID_SOCKET)
            return false;
        const Wait wait = WaitFor(listener, POLLIN, INFINITE);
        if (wait == Wait::Woken || !IsOpen())
            return false;  // stopped: not a failure to report
        const int client = wait == Wait::Ready ? WaitForConnection(listener) : INVALID_SOCKET;
        if (client == INVALID_SOCKET) {
            if (IsOpen() && !m_closing)
                OnEvent(EVENT_CONNECT_FAILED);
            return false;
        }
        sockaddr_in address{};
        socklen_t length = sizeof(address);
        ::getpeername(client, reinterpret_cast<sockaddr*>(&address), &length);
        const SockAddrIn peer = SockAddrIn::FromSystem(address);
        if (!IsPeerAllowed(peer)) {
            char text[32];
            peer.Describe(text);
            m_refusals.Refused("connection from %s refused: not a configured peer", text);
            ShutdownConnection(client);
            continue;
        }
        // Small records go out at once instead of being held back to be joined with later data.
        const int on = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        {
            std::scoped_lock lock(m_writeMutex, m_socketMutex);
            // The test and the swap share one lock, so a close from another thread during the
            // accept is not undone by storing the client.
            if (m_socket != listener) {  // closed meanwhile
                ::close(client);
                return false;
            }
            ::close(listener);
            m_socket = client;
        }
        // Raised after the locks are released, since a handler that calls WriteComm needs
        // m_writeMutex.
        OnEvent(EVENT_CONNECTED);
        return true;
    }
}
