/*
 * Runs a throwaway vsftpd for the tests, bound to the lifetime of one object. The constructor
 * calls Start, which makes a local account, gives it a root folder, writes the configuration and
 * launches the server until it greets; a failure leaves its cause in m_reason instead of throwing.
 * What Start stores is used afterwards: MakeFolder hands new folders to m_uid, and Entry turns
 * port, login and certificate into a list entry. The destructor stops the server first and removes
 * the account after it. Two free functions for digests and test data stand apart from the server.
 */
#include "VsftpdServer.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <netinet/in.h>
#include <pwd.h>
#include <random>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* kVsftpd = "/usr/sbin/vsftpd";

// Each random byte becomes two digits, high half first: 0xa7 gives "a7". RandomHex(12) is
// therefore 24 characters long.
std::string RandomHex(std::size_t bytes)
{
    std::random_device device;
    std::string text;
    const char* digits = "0123456789abcdef";
    for (std::size_t i = 0; i < bytes; ++i) {
        const unsigned value = device() & 0xffu;
        text += digits[value >> 4];
        text += digits[value & 15u];
    }
    return text;
}

// True once the port greets with "220".
bool Greets(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        // One byte more than is read, all zero, so the three received digits end as a C string.
        // MSG_WAITALL keeps a greeting that comes in pieces from looking like a wrong one.
        char reply[4] = {};
        ok = recv(fd, reply, 3, MSG_WAITALL) == 3 && std::string(reply) == "220";
    }
    close(fd);
    return ok;
}

}  // namespace

VsftpdServer::VsftpdServer(bool tls, int maxRate)
{
    // A cause that Start has already stored is kept. Only when every launch attempt ran out does
    // Start return false without one, and the general text fills in.
    if (!Start(tls, maxRate) && m_reason.empty())
        m_reason = "vsftpd did not start";
}

bool VsftpdServer::Start(bool tls, int maxRate)
{
    if (access(kVsftpd, X_OK) != 0) {
        m_reason = "no vsftpd (scripts/install-deps.sh installs it)";
        return false;
    }
    if (geteuid() != 0) {
        m_reason = "vsftpd logs in local accounts only: the test makes one, which needs root";
        return false;
    }
    // The login must reach its home below the scratch folder.
    chmod(m_folder.Path().c_str(), 0711);
    // Shared by all servers of this process; together with the process id it keeps login names
    // apart, also between test programs running side by side. Each attempt takes the next number,
    // so a name that failed is not tried again.
    static std::atomic<int> serial{0};
    m_password = "Pw-" + RandomHex(12);
    int code = -1;
    // Other programs may hold the account files' lock a moment: try again.
    for (int attempt = 0; attempt < 50 && code != 0; ++attempt) {
        m_user = "talvftp" + std::to_string(getpid()) + "x" + std::to_string(serial++);
        talvtest::RunProgram({"useradd", "-M", "-d", Root(), "-s", "/bin/bash", m_user}, &code);
        if (code != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (code != 0) {
        m_reason = "useradd failed";
        return false;
    }
    // Set before the steps that may still fail: Start returns false rather than throwing, so the
    // destructor runs and removes the account after an early return too.
    m_userMade = true;
    // chpasswd reads "user:password" from its input, so the password passes through a short-lived
    // file and not through an argument list.
    const std::string pairFile = m_folder.File("pair");
    talvtest::WriteText(pairFile, m_user + ":" + m_password + "\n");
    talvtest::Shell("chpasswd < '" + pairFile + "'");
    unlink(pairFile.c_str());
    const passwd* account = getpwnam(m_user.c_str());
    if (account == nullptr) {
        m_reason = "the new account is not found";
        return false;
    }
    m_uid = account->pw_uid;
    mkdir(Root().c_str(), 0755);
    // A group of -1 leaves the folder's group as it is; only the owner changes.
    if (chown(Root().c_str(), m_uid, static_cast<gid_t>(-1)) != 0) {
        m_reason = "chown of the root folder failed";
        return false;
    }

    // background=NO keeps vsftpd in the process that was started, so m_pid stays the listener that
    // waitpid and kill below must reach.
    std::string config = "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nbackground=NO\n"
                         "anonymous_enable=NO\nlocal_enable=YES\nwrite_enable=YES\nlocal_umask=022\n"
                         "chroot_local_user=YES\nallow_writeable_chroot=YES\nseccomp_sandbox=NO\n"
                         "secure_chroot_dir=/var/run/vsftpd/empty\npam_service_name=vsftpd\n"
                         "xferlog_enable=NO\nuse_localtime=NO\n"
                         "local_max_rate=" + std::to_string(maxRate) + "\n";
    if (tls) {
        const std::string key = m_folder.File("key.pem");
        m_caFile = m_folder.File("cert.pem");
        talvtest::RunProgram({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key,
                              "-out", m_caFile, "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                              "subjectAltName=IP:127.0.0.1"},
                             &code);
        if (code != 0) {
            m_reason = "openssl could not make a certificate";
            return false;
        }
        config += "ssl_enable=YES\nforce_local_logins_ssl=YES\nforce_local_data_ssl=YES\nssl_ciphers=HIGH\n"
                  "rsa_cert_file=" + m_caFile + "\nrsa_private_key_file=" + key + "\n";
        // vsftpd 3.0.3 over TLS 1.3 answers most uploads with 426 (it
        // mishandles the end of the data channel's TLS session), curl's own
        // command line as well: the server speaks TLS 1.2 at most.
        const std::string tlsConfig = m_folder.File("openssl.cnf");
        talvtest::WriteText(tlsConfig, "openssl_conf = conf\n[conf]\nssl_conf = ssl\n[ssl]\n"
                                       "system_default = tls\n[tls]\nMaxProtocol = TLSv1.2\n");
        m_environment.push_back("OPENSSL_CONF=" + tlsConfig);
    }
    // The test's own environment is passed on except for OPENSSL_CONF, so the value added above is
    // the only one. Without TLS an inherited value is dropped as well.
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (!std::string_view(*variable).starts_with("OPENSSL_CONF="))
            m_environment.emplace_back(*variable);
    }
    // These pointers lead into the strings of m_environment, so that vector must be complete
    // before this loop: a later push_back could move the strings. The closing null marks the end
    // of the list.
    std::vector<char*> envp;
    for (std::string& variable : m_environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    // FreePort only names a port, and another program may take it before vsftpd binds it; hence up
    // to five rounds, each with a new port and a rewritten configuration. One round sleeps at most
    // 100 times 50 ms, about 5 seconds, between greetings.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_port = talvtest::FreePort();
        const std::string file = m_folder.File("vsftpd.conf");
        talvtest::WriteText(file, config + "listen_port=" + std::to_string(m_port) + "\n");
        // Tied to the test program, so a test ended at its time limit
        // leaves no server listening.
        m_pid = talvtest::StartTiedChild({kVsftpd, file}, envp.data(), SIGTERM);
        if (m_pid <= 0) {
            m_reason = "vsftpd could not be started";
            return false;
        }
        for (int wait = 0; wait < 100; ++wait) {
            if (Greets(m_port))
                return true;
            int status = 0;
            // A match means the child has ended and is now reaped. Its id may be given to another
            // process, so m_pid goes back to -1 and neither the code below nor the destructor
            // signals it.
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;  // the port was taken meanwhile: another one
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Still positive only when all 100 polls passed with the process alive but not greeting.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }
    return false;
}

VsftpdServer::~VsftpdServer()
{
    // The server goes before the account, since userdel refuses a user who still has processes.
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_userMade) {
        // The session processes of the login end with their connections.
        for (int attempt = 0; attempt < 50; ++attempt) {
            int code = -1;
            talvtest::RunProgram({"userdel", m_user}, &code);
            if (code == 0 || code == 6)  // 6: no such user
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}

void VsftpdServer::MakeFolder(const std::string& relative) const
{
    const std::string path = Root() + "/" + relative;
    // Makes the last component only, so parents come first: "data" before "data/set". The folder
    // starts out owned by root, and the chown is what lets the login write into it.
    mkdir(path.c_str(), 0755);
    if (chown(path.c_str(), m_uid, static_cast<gid_t>(-1)) != 0)
        ADD_FAILURE() << "chown " << path;
}

WvParmTransfer VsftpdServer::Entry(const char* folder) const
{
    WvParmTransfer entry;
    entry.Set("vsftpd", "127.0.0.1", m_port, m_user.c_str(), m_password.c_str(), folder);
    entry.m_strCAFile = m_caFile.c_str();
    // m_caFile is filled only for a TLS server, so an empty one means that the entry has to allow
    // plain FTP.
    entry.m_iPlainFTP = m_caFile.empty() ? 1 : 0;
    return entry;
}

std::string Sha256(const std::string& path)
{
    int code = -1;
    const std::string out = talvtest::RunProgram({"sha256sum", "--", path}, &code);
    // The output starts with the 64 hex digits of the digest, followed by the file name, which is
    // cut off.
    return code == 0 ? out.substr(0, 64) : std::string();
}

void WriteRandomFile(const std::string& path, std::size_t size, unsigned seed)
{
    // The standard fixes this generator's sequence, so a seed gives the same bytes on each run;
    // different seeds tell files of equal size apart.
    std::mt19937 random(seed);
    std::string data(size, '\0');
    for (char& c : data)
        c = static_cast<char>(random() & 0xffu);
    std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
}
