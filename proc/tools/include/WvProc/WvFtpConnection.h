// One FTP connection to a server of the transfer list, over libcurl: the
// stand-in for the platform's FTP connection object that the transfer
// workers open, share and close.
//
// Security: the control and data channels are TLS (explicit FTPS, AUTH TLS)
// and the server's certificate and host name are verified against the
// system's trust store or the entry's CA file; a server that offers no TLS
// is refused. Only an entry marked plain FTP connects without TLS, and that
// is logged as a warning each time. The password goes to the server only;
// no text of this class holds it.
//
// Remote paths are '/'-separated; a leading '/' starts at the server's root,
// otherwise at the login folder. Paths with control characters are refused.
#pragma once

#include "platform/cstring.h"
#include "platform/wintypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class WvParmTransfer;

// What went wrong in the last operation; each kind has its own report.
enum class WvFtpFailure {
    None,
    Connect,     // no connection, no TLS, an unverified server or a refused login
    Folder,      // the remote folder does not exist or may not be entered
    RemoteFile,  // the server refused to open the remote file
    Missing,     // the remote file does not exist
    Transfer,    // the data stopped flowing or the server failed mid-way
    Local,       // the caller's reader or writer failed
    Stopped,     // the process was asked to stop
};

class WvFtpConnection {
public:
    // Called with the bytes moved so far; runs on the transferring thread.
    using Progress = std::function<void(std::uint64_t bytes)>;
    // Fills buffer with up to size bytes: the count, 0 at the end, or
    // kReadFailed.
    using Reader = std::function<std::size_t(char* buffer, std::size_t size)>;
    static constexpr std::size_t kReadFailed = static_cast<std::size_t>(-1);
    // Takes size bytes; false when they could not be kept.
    using Writer = std::function<bool(const char* data, std::size_t size)>;

    WvFtpConnection();
    ~WvFtpConnection();
    WvFtpConnection(const WvFtpConnection&) = delete;
    WvFtpConnection& operator=(const WvFtpConnection&) = delete;

    // Connects to the server of the entry (its port's low 16 bits) and logs
    // in. 1, or 0 with the failure and its text.
    int Open(const WvParmTransfer& server);
    void Close();
    int IsOpen() const;

    // 1 when the remote folder can be entered.
    int FindFolder(const CString& folder);
    // The size of a remote file; 0 (Missing) when there is none.
    int GetFileSize(const CString& path, std::uint64_t* size);
    // Stores the reader's bytes under a hidden temporary name (".<name>.part")
    // beside the remote file and renames it over the file once whole; a
    // failed transfer removes the temporary, when the server still lets it.
    int PutFile(const CString& path, std::uint64_t length, const Reader& read, const Progress& progress);
    // Hands the remote file's bytes to the writer.
    int GetFile(const CString& path, const Writer& write, const Progress& progress);
    // The LIST reply of a remote folder (at most kMaxListing bytes).
    int ListFolder(const CString& folder, std::string* listing);
    static constexpr std::size_t kMaxListing = 16u << 20;

    WvFtpFailure GetFailure() const;
    // The reason of the last failure, for reports; never holds the password.
    CString GetErrorText() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};
