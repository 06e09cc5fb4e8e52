/*
 * Runs FTP requests over one libcurl handle that lives from Open to Close. Open checks the
 * address, stores the settings, configures the handle and logs in with a first request. The other
 * operations encode their path, point the callbacks at the caller's reader, writer or list buffer,
 * and go through Perform, which clears the previous failure, runs the request and lets Classify
 * turn a libcurl code into a WvFtpFailure and a text. They return 0 when the connection is not
 * open, and the failure kept in Impl stays readable until the next request or failure replaces it.
 */
#include "WvProc/WvFtpConnection.h"

#include "FtpNames.h"

#include "WvParm/WvDataParmTransfer.h"
#include "WvProc/WvProcLog.h"
#include "WvProc/WvProcess.h"

#include <curl/curl.h>

#include <cctype>
#include <mutex>

namespace {

// Seconds without a byte before a transfer counts as failed, and the wait
// for a connection or an answer of the server.
constexpr long kStallSeconds = 60;
// Limits the connection phase; kStallSeconds covers the waits after it.
constexpr long kConnectSeconds = 30;

void GlobalInit()
{
    // Connections may be constructed on several threads, and call_once makes the global setup run
    // a single time, finished before a constructor returns.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A host name or an address literal; anything else could change the URL's
// meaning (user info, path, another port).
bool IsHostText(const CString& address)
{
    // ':' is let through for IPv6 literals, which Open then puts in brackets. '/', '@' and '%' are
    // refused.
    if (address.IsEmpty())
        return false;
    for (char c : std::string_view(address.GetString())) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != ':' && c != '_')
            return false;
    }
    return true;
}

// Each component percent-escaped, empty ones dropped; a leading '/' becomes
// "%2F/" so that the server's first CWD is to its root.
bool EncodePath(CURL* curl, const CString& path, bool folder, std::string* out)
{
    const std::string_view text(path.GetString());
    if (!wvproc::HasNoControl(text))
        return false;
    // With folder set, "/in/day 1" becomes "%2F/in/day%201/". An empty path stays empty and means
    // the login folder.
    std::string encoded = text.starts_with('/') ? "%2F/" : "";
    bool first = true;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('/', pos);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > pos) {
            const std::string part(text.substr(pos, end - pos));
            char* escaped = curl_easy_escape(curl, part.c_str(), static_cast<int>(part.size()));
            if (escaped == nullptr)
                return false;
            if (!first)
                encoded += '/';
            encoded += escaped;
            curl_free(escaped);
            first = false;
        }
        pos = end + 1;
    }
    // The closing slash makes libcurl treat the last component as a folder and not as a file. For
    // "/" alone first is still true, as "%2F/" already ends in a slash.
    if (folder && !first)
        encoded += '/';
    *out = encoded;
    return true;
}

}  // namespace

// State behind a connection. Its address is given to libcurl as the callbacks' user data, so the
// object must not move while curl is set.
struct WvFtpConnection::Impl {
    CURL* curl = nullptr;
    std::string base;  // "ftp://host:port/"
    std::string user;
    std::string password;
    std::string caFile;
    bool plain = false;
    // libcurl writes here during a request, so the buffer has to live as long as the handle.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    WvFtpFailure failure = WvFtpFailure::None;
    CString errorText;
    // Set when a callback itself refused to go on, which lets Classify tell a local failure from
    // one of the server or the network.
    bool localFailed = false;
    // These pointers are borrowed from the caller for one request: set just before Perform and
    // cleared by it once the request ends.
    const Progress* progress = nullptr;
    const Reader* reader = nullptr;
    const Writer* writer = nullptr;
    std::string* sink = nullptr;
    std::uint64_t moved = 0;
    bool cleaning = false;  // removing what a failed upload left: not to be stopped

    ~Impl() { Release(); }

    // Leaves failure and errorText alone, so Open can release the handle and still report why. A
    // second call does nothing more, since curl is null by then.
    void Release()
    {
        if (curl != nullptr)
            curl_easy_cleanup(curl);
        curl = nullptr;
        // The password lives no longer than the connection.
        std::fill(password.begin(), password.end(), '\0');
        password.clear();
    }

    void Fail(WvFtpFailure kind, const CString& text)
    {
        failure = kind;
        errorText = text;
    }

    static std::size_t OnRead(char* buffer, std::size_t size, std::size_t count, void* self)
    {
        Impl* m = static_cast<Impl*>(self);
        // A count of 0 tells libcurl that the data has ended, so a failed read needs its own
        // value, kReadFailed, to keep a cut-off file from looking complete.
        const std::size_t got = (*m->reader)(buffer, size * count);
        if (got == kReadFailed) {
            m->localFailed = true;
            return CURL_READFUNC_ABORT;
        }
        m->moved += got;
        // The pointer is set by PutFile, but the function behind it may be empty; calling an empty
        // std::function would throw.
        if (got > 0 && *m->progress)
            (*m->progress)(m->moved);
        return got;
    }

    // A count other than the one offered makes libcurl end the request with CURLE_WRITE_ERROR; the
    // refusals below use that by returning 0.
    static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* self)
    {
        Impl* m = static_cast<Impl*>(self);
        const std::size_t bytes = size * count;
        if (m->sink != nullptr) {
            // Checked before appending, so the listing never grows beyond kMaxListing, however
            // much the server sends.
            if (m->sink->size() + bytes > kMaxListing) {
                m->localFailed = true;
                return 0;
            }
            m->sink->append(data, bytes);
            return bytes;
        }
        // Without a receiver the data is dropped but counted as taken, so the request does not
        // fail over it.
        if (m->writer == nullptr)
            return bytes;
        if (!(*m->writer)(data, bytes)) {
            m->localFailed = true;
            return 0;
        }
        m->moved += bytes;
        if (*m->progress)
            (*m->progress)(m->moved);
        return bytes;
    }

    // Called regularly during a request, also while no data moves, so a stop is noticed on a
    // silent connection. A nonzero result ends the request with CURLE_ABORTED_BY_CALLBACK.
    static int OnXfer(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return !static_cast<Impl*>(self)->cleaning && WvProcess::IsForceStop() ? 1 : 0;
    }

    // Options of the connection, set once.
    bool Configure()
    {
        curl = curl_easy_init();
        if (curl == nullptr)
            return false;
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
        // Keeps libcurl from using signals for its timeouts, which would disturb a program with
        // several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, kStallSeconds);
        // Together with the next option: less than 1 byte per second over kStallSeconds ends the
        // transfer as timed out.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
        // Passive mode, with the data connection to the control connection's
        // address whatever address the server's reply names.
        curl_easy_setopt(curl, CURLOPT_FTP_SKIP_PASV_IP, 1L);
        curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, 0L);
        curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
        // Progress is off by default in libcurl, and without this line OnXfer would not be called
        // and a stop would go unseen.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Impl::OnXfer);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Impl::OnRead);
        curl_easy_setopt(curl, CURLOPT_READDATA, this);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Impl::OnWrite);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        if (!plain) {
            // Demands TLS for the control and the data connection; a server without it fails with
            // CURLE_USE_SSL_FAILED and the connection does not fall back to plain FTP.
            curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
            // The value 2 requires the certificate to carry the name of the host connected to.
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
            if (!caFile.empty())
                curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
        } else {
            curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_NONE));
        }
        return true;
    }

    // One request on the connection; url is below the base.
    bool Perform(const std::string& tail, bool noBody, bool upload)
    {
        // Clears what the previous request left, since the callbacks and Classify read these
        // fields as facts about the current one.
        failure = WvFtpFailure::None;
        errorText.Empty();
        errorBuffer[0] = '\0';
        localFailed = false;
        moved = 0;
        const std::string url = base + tail;
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        // The handle keeps its options between requests, so both modes are set each time;
        // otherwise an upload would still be in force for the next download.
        curl_easy_setopt(curl, CURLOPT_NOBODY, noBody ? 1L : 0L);
        curl_easy_setopt(curl, CURLOPT_UPLOAD, upload ? 1L : 0L);
        const CURLcode code = curl_easy_perform(curl);
        reader = nullptr;
        writer = nullptr;
        sink = nullptr;
        progress = nullptr;
        if (code == CURLE_OK)
            return true;
        Classify(code);
        return false;
    }

    // Turns a libcurl code into the kind of failure that callers choose their report text by.
    void Classify(CURLcode code)
    {
        // The buffer holds the detail of this request if libcurl wrote one; the general text for
        // the code is the fallback.
        CString text = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code);
        switch (code) {
        // Two callbacks can lead here: OnRead after a failed read, which sets localFailed, and
        // OnXfer after a stop, which does not.
        case CURLE_ABORTED_BY_CALLBACK:
            if (localFailed)
                Fail(WvFtpFailure::Local, "local file read failed");
            else
                Fail(WvFtpFailure::Stopped, "stopped");
            return;
        case CURLE_WRITE_ERROR:
            Fail(localFailed ? WvFtpFailure::Local : WvFtpFailure::Transfer,
                 localFailed ? CString("local file write failed") : text);
            return;
        case CURLE_LOGIN_DENIED:
            Fail(WvFtpFailure::Connect, "Login denied (user name or password): " + text);
            return;
        case CURLE_USE_SSL_FAILED:
            Fail(WvFtpFailure::Connect,
                 "The server offers no TLS; plain FTP only for a server whose entry allows it: " + text);
            return;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_FTP_ACCEPT_FAILED:
            Fail(WvFtpFailure::Connect, text);
            return;
        // The server refused to change into a folder of the path.
        case CURLE_REMOTE_ACCESS_DENIED:
            Fail(WvFtpFailure::Folder, text);
            return;
        case CURLE_REMOTE_FILE_NOT_FOUND:
            Fail(WvFtpFailure::Missing, text);
            return;
        case CURLE_UPLOAD_FAILED:
        case CURLE_FTP_COULDNT_RETR_FILE:
            Fail(WvFtpFailure::RemoteFile, text);
            return;
        // Also reached when the server refuses a rename in PutFile, which libcurl reports as a
        // quote error.
        default:
            Fail(WvFtpFailure::Transfer, text);
            return;
        }
    }

    // Encodes a path and records a Folder failure if that is not possible, so callers can simply
    // return 0.
    bool Encode(const CString& path, bool folder, std::string* out)
    {
        if (EncodePath(curl, path, folder, out))
            return true;
        Fail(WvFtpFailure::Folder, "invalid remote path");
        return false;
    }
};

WvFtpConnection::WvFtpConnection() : m(std::make_unique<Impl>()) { GlobalInit(); }

WvFtpConnection::~WvFtpConnection() = default;

int WvFtpConnection::Open(const WvParmTransfer& server)
{
    Close();
    // Keeps the low 16 bits, so a port stored as a negative 16-bit number comes out right: -25536
    // gives 40000.
    const unsigned port = static_cast<unsigned>(server.m_iPort) & 0xffffu;
    if (!IsHostText(server.m_strIPAddress)) {
        m->Fail(WvFtpFailure::Connect, "invalid server address");
        return 0;
    }
    // An IPv6 address goes in brackets, before the port.
    const std::string address = server.m_strIPAddress.GetString();
    const std::string host = address.find(':') != std::string::npos ? "[" + address + "]" : address;
    m->base = "ftp://" + host + ":" + std::to_string(port) + "/";
    m->user = server.m_strUserName.GetString();
    m->password = server.m_strPassword.GetString();
    m->caFile = server.m_strCAFile.GetString();
    m->plain = server.m_iPlainFTP != 0;
    if (m->plain)
        WvProcLog("warning: plain FTP to %s:%u (entry \"%s\"): user name, password and files travel in clear",
                  server.m_strIPAddress.GetString(), port, server.m_strServerName.GetString());
    if (!m->Configure()) {
        m->Release();
        m->Fail(WvFtpFailure::Connect, "no FTP session");
        return 0;
    }
    // An empty path without a body connects and logs in but fetches nothing, so a wrong password
    // or a missing TLS offer shows up here and not in the first transfer.
    if (!m->Perform("", true, false)) {
        m->Release();
        return 0;
    }
    return 1;
}

void WvFtpConnection::Close() { m->Release(); }

int WvFtpConnection::IsOpen() const { return m->curl != nullptr ? 1 : 0; }

// Asks for the folder without a body: libcurl changes into each component, and a refusal comes
// back as a Folder failure.
int WvFtpConnection::FindFolder(const CString& folder)
{
    std::string tail;
    if (!IsOpen() || !m->Encode(folder, true, &tail))
        return 0;
    return m->Perform(tail, true, false) ? 1 : 0;
}

int WvFtpConnection::GetFileSize(const CString& path, std::uint64_t* size)
{
    std::string tail;
    if (!IsOpen() || !m->Encode(path, false, &tail))
        return 0;
    if (!m->Perform(tail, true, false))
        return 0;
    // A length libcurl does not know is reported as -1, and that is treated as a missing file.
    curl_off_t length = -1;
    curl_easy_getinfo(m->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length < 0) {
        m->Fail(WvFtpFailure::Missing, "no such file");
        return 0;
    }
    *size = static_cast<std::uint64_t>(length);
    return 1;
}

// Uploads under a temporary name and renames at the end; on failure it tries to delete the
// temporary with a second request and then reports the first failure.
int WvFtpConnection::PutFile(const CString& path, std::uint64_t length, const Reader& read, const Progress& progress)
{
    std::string tail;
    // This call matters for its check: a path with a control character is refused here, before the
    // name goes unescaped into the RNFR and RNTO commands, where a line break would start another
    // command.
    if (!IsOpen() || !m->Encode(path, false, &tail))
        return 0;
    // The file goes up under a hidden temporary name and takes its own name
    // only once whole, so nobody on the server sees or keeps a part of it.
    const std::string text = path.GetString();
    // "in/a.txt" splits into the folder "in/" and the name "a.txt", and the temporary is
    // ".a.txt.part" in the same folder.
    const std::size_t cut = text.rfind('/');
    const std::string folder = cut == std::string::npos ? std::string() : text.substr(0, cut + 1);
    const std::string name = text.substr(cut == std::string::npos ? 0 : cut + 1);
    const std::string temp = "." + name + ".part";
    std::string tempTail;
    std::string folderTail;
    if (name.empty() || !m->Encode((folder + temp).c_str(), false, &tempTail) ||
        !m->Encode(folder.c_str(), true, &folderTail))
        return 0;
    // These commands run after the data has gone through, in the folder libcurl changed into for
    // the upload, hence the bare names. If one is refused, Perform fails as well.
    curl_slist* rename = curl_slist_append(nullptr, ("RNFR " + temp).c_str());
    rename = curl_slist_append(rename, ("RNTO " + name).c_str());
    curl_easy_setopt(m->curl, CURLOPT_POSTQUOTE, rename);
    curl_easy_setopt(m->curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(length));
    m->reader = &read;
    m->progress = &progress;
    const bool sent = m->Perform(tempTail, false, true);
    // libcurl keeps only a pointer to the list, so after this the option must be reset or replaced
    // before another request; both paths below do so.
    curl_slist_free_all(rename);
    if (sent) {
        curl_easy_setopt(m->curl, CURLOPT_POSTQUOTE, nullptr);
        return 1;
    }
    // Best effort: the failure stays the one to report.
    const WvFtpFailure failure = m->failure;
    const CString reason = m->errorText;
    curl_slist* remove = curl_slist_append(nullptr, ("DELE " + temp).c_str());
    curl_easy_setopt(m->curl, CURLOPT_POSTQUOTE, remove);
    m->cleaning = true;
    // Changes into the folder without listing it, after which the DELE above is sent there.
    m->Perform(folderTail, true, false);
    m->cleaning = false;
    curl_easy_setopt(m->curl, CURLOPT_POSTQUOTE, nullptr);
    curl_slist_free_all(remove);
    // The cleanup request has overwritten failure and text, so the saved ones go back whatever its
    // outcome.
    m->Fail(failure, reason);
    return 0;
}

int WvFtpConnection::GetFile(const CString& path, const Writer& write, const Progress& progress)
{
    std::string tail;
    if (!IsOpen() || !m->Encode(path, false, &tail))
        return 0;
    m->writer = &write;
    m->progress = &progress;
    return m->Perform(tail, false, false) ? 1 : 0;
}

int WvFtpConnection::ListFolder(const CString& folder, std::string* listing)
{
    std::string tail;
    if (!IsOpen() || !m->Encode(folder, true, &tail))
        return 0;
    // Emptied first because OnWrite appends. After a failure the string may hold the part that had
    // arrived.
    listing->clear();
    m->sink = listing;
    return m->Perform(tail, false, false) ? 1 : 0;
}

WvFtpFailure WvFtpConnection::GetFailure() const { return m->failure; }

CString WvFtpConnection::GetErrorText() const { return m->errorText; }
