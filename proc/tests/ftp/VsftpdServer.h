// A real vsftpd on 127.0.0.1 and a free port, with its own configuration,
// root folder and login, started and stopped by the test.
//
// vsftpd logs users in through PAM, so the login is a local account made
// for the server's lifetime (useradd, removed again by the destructor);
// that needs root. Without root, or without vsftpd, Reason() says why and
// the test skips.
#pragma once

#include "TalvTest/TestSupport.h"

#include "WvParm/WvDataParmTransfer.h"

#include <string>
#include <vector>
#include <sys/types.h>

class VsftpdServer {
public:
    // tls: explicit FTPS required for logins and data, with a self-signed
    // certificate for 127.0.0.1 made now (CaFile()). maxRate: bytes per
    // second of each transfer, 0 for no limit.
    explicit VsftpdServer(bool tls, int maxRate = 0);
    ~VsftpdServer();
    VsftpdServer(const VsftpdServer&) = delete;
    VsftpdServer& operator=(const VsftpdServer&) = delete;

    // Empty when the server runs.
    const std::string& Reason() const { return m_reason; }
    int Port() const { return m_port; }
    const std::string& User() const { return m_user; }
    const std::string& Password() const { return m_password; }
    const std::string& CaFile() const { return m_caFile; }
    // The FTP root ("/" of the login) on disk.
    std::string Root() const { return m_folder.File("root"); }
    // Makes a folder below the root that the login may write into.
    void MakeFolder(const std::string& relative) const;
    // A list entry for this server and folder, trusting the test CA.
    WvParmTransfer Entry(const char* folder) const;

private:
    bool Start(bool tls, int maxRate);

    talvtest::TempFolder m_folder{"talv-ftp-"};
    std::string m_reason;
    std::string m_user;
    std::string m_password;
    std::string m_caFile;
    std::vector<std::string> m_environment;
    int m_port = 0;
    pid_t m_pid = -1;
    uid_t m_uid = 0;
    bool m_userMade = false;
};

// sha256sum's digest of a file; empty when it cannot be read.
std::string Sha256(const std::string& path);
// A file of size pseudo-random bytes.
void WriteRandomFile(const std::string& path, std::size_t size, unsigned seed);
