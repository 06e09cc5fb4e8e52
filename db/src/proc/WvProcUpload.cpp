/*
 * Sends local files to an FTP server and has each one recorded as a database row. Calculate opens
 * the FTP and database connections, calls the given send function for every folder and name pair,
 * and closes both again. UploadFile does the work for one file: it checks the name, looks for a
 * remote file already there, streams the local file and only then calls record. The job, rules and
 * connection are held by reference and must outlive the run.
 */
#include "WvProcUpload.h"

#include "platform/inputfile.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <thread>

namespace wvdb {

namespace {

// Largest number of bytes taken by one read, and the unit in which progress steps are counted.
constexpr std::size_t kBlock = 4096;

bool HasControl(const CString& text)
{
    for (char c : std::string_view(text.GetString())) {
        // The cast keeps bytes from 0x80 up, as in UTF-8 text, from counting as negative and so as
        // control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return true;
    }
    return false;
}

// A file name that names one file in the remote folder and nothing else.
bool IsPlainName(const CString& name)
{
    return !name.IsEmpty() && name != "." && name != ".." && name.Find('/') < 0 && name.Find('\\') < 0 &&
           !HasControl(name);
}

// A relative folder below the server entry's folder that does not climb.
bool IsPlainFolder(const CString& folder)
{
    if (HasControl(folder) || folder.Find('\\') >= 0 || folder.Left(1) == "/")
        return false;
    const std::string_view text(folder.GetString());
    std::size_t pos = 0;
    // Compares whole segments: "a/../b" is refused, "a..b" passes. The <= lets the empty segment
    // after a final slash be looked at, and an empty folder passes too.
    while (pos <= text.size()) {
        std::size_t end = text.find('/', pos);
        if (end == std::string_view::npos)
            end = text.size();
        if (text.substr(pos, end - pos) == "..")
            return false;
        pos = end + 1;
    }
    return true;
}

// Puts exactly one slash between the parts if base has none at its end, and adds none when a part
// is empty: "/up" and "img" give "/up/img", "/up" and "" give "/up".
CString JoinRemote(CString base, const CString& part)
{
    if (part.IsEmpty())
        return base;
    if (base.IsEmpty())
        return part;
    if (base.Right(1) != "/")
        base += "/";
    return base + part;
}

CString Cut(const CString& text) { return text.Left(254); }

}  // namespace

int UploadRun::Calculate(WvDAO* dao, const CStringArray& folders, const CStringArray& names,
                         std::atomic<int>& index, const SendFile& send)
{
    if (dao == nullptr) {
        m_job.SendErrorMessage(RESULT_CONNECTION_FAILED, "There is no DB Connection information.");
        return 0;
    }
    // Without a server entry the run still goes on; UploadFile then fails for each file and tells
    // it if the rules say so.
    if (m_server != nullptr && !m_ftp.Open(*m_server)) {
        m_job.SendErrorMessage(RESULT_CONNECTION_FAILED, "Cannot Connect to Server: " + Cut(m_ftp.GetErrorText()));
        return 0;
    }
    // Files sent without their rows would be lost to the catalogue: without
    // the database nothing is sent.
    if (!dao->ConnectDB()) {
        m_job.SendErrorMessage(RESULT_CONNECTION_FAILED, "Failed to DB Connection");
        m_ftp.Close();
        return 0;
    }
    // Only complete pairs are sent. With three folders and two names, two files go out and the
    // result is still 0.
    const int count = static_cast<int>(std::min(folders.GetSize(), names.GetSize()));
    // Atomic so that another thread can follow the run. It moves on after failed files as well,
    // and stays untouched when a connection fails.
    index.store(1, std::memory_order_release);
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        if (!send(folders[i], names[i])) {
            ++failed;
            if (m_rules.reportFailedFile)
                m_job.SendErrorMessage(RESULT_IMAGE_WRITE_ERROR, "Upload Failed");
        }
        index.fetch_add(1, std::memory_order_acq_rel);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Names without a local folder (or the reverse) are not sent.
    if (folders.GetSize() != names.GetSize())
        ++failed;
    m_ftp.Close();
    dao->DisConnectDB();
    return failed == 0 ? 1 : 0;
}

int UploadRun::UploadFile(const CString& folder, const CString& name, const RecordFile& record,
                          const CountRows& rows)
{
    if (m_server == nullptr) {
        if (m_rules.reportNoServer)
            m_job.SendErrorMessage(RESULT_FAILED, "Unknown ftp setting");
        return 0;
    }
    m_job.SendProgress(0.0f);
    if (!m_ftp.FindFolder(m_server->m_strPath)) {
        m_job.SendErrorMessage(RESULT_CONNECTION_FAILED, "Path not Found: " + m_server->m_strPath);
        return 0;
    }
    // Must come before the path is put together, so that the file cannot land outside the server
    // entry's folder.
    if (!IsPlainName(name) || !IsPlainFolder(m_remoteFolder)) {
        m_job.SendErrorMessage(RESULT_FAILED, "Invalid Remote File Name: " + JoinRemote(m_remoteFolder, name));
        return 0;
    }
    const CString remote = JoinRemote(JoinRemote(m_server->m_strPath, m_remoteFolder), name);

    const CString local = folder + "/" + name;
    std::uint64_t remoteSize = 0;
    // An existing remote file is never overwritten. It is taken as an earlier unrecorded upload
    // only if the local file is a regular one of equal size and rows gives exactly 0; -1, for
    // unknown, does not count.
    if (m_ftp.GetFileSize(remote, &remoteSize)) {
        struct stat info {};
        if (stat(local.GetString(), &info) == 0 && S_ISREG(info.st_mode) &&
            static_cast<std::uint64_t>(info.st_size) == remoteSize && rows(name) == 0) {
            if (!record(name, remoteSize)) {
                m_job.SendErrorMessage(m_rules.remoteCode, "Sent but not Recorded: " + name);
                return 0;
            }
            m_job.SendProgress(100.0f);
            m_job.SendErrorMessage(RESULT_NO_ERROR, "Sent before, now Recorded: " + name);
            return 1;
        }
        if (m_rules.existsAsProgress)
            m_job.SendProgress(CString("File is already exist"));
        else
            m_job.SendErrorMessage(RESULT_FAILED, "Already File Exist");
        return 0;
    }
    // GetFileSize also fails for reasons other than a missing file. Only Missing allows sending,
    // since otherwise a file might be there already.
    if (m_ftp.GetFailure() != WvFtpFailure::Missing) {
        m_job.SendErrorMessage(m_rules.remoteCode, "Cannot Open Remote File: " + Cut(m_ftp.GetErrorText()));
        return 0;
    }

    // Opened without waiting: a pipe named as the upload is refused at once.
    const platform::InputFile held(local.str());
    const platform::InputStream file = platform::OpenStream(held);
    if (!file) {
        if (m_rules.reportLocal) {
            CString text = held.Open() ? "Can't Read Upload File" : "Can't Create File";
            // A missing file says no more; anything else adds why (a pipe, a folder).
            if (!held.Open() && held.Error() != ENOENT)
                text += ": " + CString(held.Message().c_str());
            m_job.SendErrorMessage(RESULT_FAILED, text);
        }
        return 0;
    }
    const std::uint64_t size = static_cast<std::uint64_t>(held.Size());

    // About one progress report per hundredth of the blocks: 0.01 as a float
    // holds 0.009999999776482582, and the product in double stays below a
    // whole number, so 100 blocks give a step of 0 and 200 a step of 1.
    const std::uint64_t blocks = (size + kBlock) / kBlock;
    std::uint64_t step = static_cast<std::uint64_t>(static_cast<double>(blocks) * static_cast<double>(0.01f));
    if (step < 1)
        step = m_rules.progressEveryRead ? 1 : blocks;
    std::uint64_t reads = 0;
    std::uint64_t sent = 0;
    const WvFtpConnection::Reader read = [&](char* buffer, std::size_t room) -> std::size_t {
        const std::uint64_t n = reads++;
        const std::size_t got = std::fread(buffer, 1, std::min(room, kBlock), file.get());
        // A read error gets its own value, because 0 means the end of the file.
        if (got == 0)
            return std::ferror(file.get()) ? WvFtpConnection::kReadFailed : 0;
        sent += got;
        if (n % step == 0)
            m_job.SendProgress(static_cast<float>(sent * 100 / size));
        return got;
    };
    if (!m_ftp.PutFile(remote, size, read, {})) {
        const CString text = m_ftp.GetFailure() == WvFtpFailure::RemoteFile ? "Cannot Open Remote File: "
                                                                             : "Cannot Save to server: ";
        m_job.SendErrorMessage(m_rules.remoteCode, text + Cut(m_ftp.GetErrorText()));
        return 0;
    }
    // If this fails the remote file stays, and a later run can make up the row through the size
    // check above.
    if (!record(name, size)) {
        m_job.SendErrorMessage(m_rules.remoteCode, "Sent but not Recorded: " + name);
        return 0;
    }
    m_job.SendProgress(100.0f);
    // Success is told through SendErrorMessage too, with RESULT_NO_ERROR as its code.
    m_job.SendErrorMessage(RESULT_NO_ERROR,
                           "Sending File to " + m_server->m_strUserName + "@" + m_server->m_strIPAddress);
    return 1;
}

}  // namespace wvdb
