/*
 * Downloads a list of remote files and folders over one FTP connection into a local folder.
 * SetData has to come first; Calculate then opens the connection, walks the list and hands each
 * item to DownloadFile or DownloadFolder, which both fetch through FetchFile. A failed item is
 * counted and the rest still run, so the result is 1 only when nothing failed and no stop was
 * asked for.
 */
#include "WvProc/WvProcFTPMulti.h"

#include "FtpNames.h"
#include "FtpReports.h"
#include "FtpStreams.h"

#include "WvProc/WvProcLog.h"

#include "platform/atomicfile.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

using namespace wvproc;

IMPLEMENT_DYNAMIC(WvProcFTPMulti, WvProcessGUI)

namespace {

// A folder we may write into: a real folder, not a link to somewhere else.
bool IsRealFolder(const std::string& path)
{
    // lstat looks at the path itself; stat would follow a link and accept one that leads to a
    // folder.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

CString LocalPath(const CString& folder, const CString& name) { return folder + "/" + name; }

}  // namespace

WvProcFTPMulti::WvProcFTPMulti(WvWorkStatOwner* owner) : WvProcessGUI(owner) { m_strProcessName = "FTP for GUI"; }

WvProcFTPMulti::~WvProcFTPMulti() { DestroyForDeletion(); }

void WvProcFTPMulti::SetData(WvParmTransfer* server, CString localFolder, CArray<CString>& remoteFolders,
                             CArray<CString>& names, CArray<int>& kinds)
{
    // Only the pointer is kept, so the server must stay valid until Calculate has finished. The
    // lists are copied, and the caller may change its own afterwards.
    m_pServer = server;
    m_strLocalFolder = localFolder;
    m_arrRemoteFolders.Copy(remoteFolders);
    m_arrNames.Copy(names);
    m_arrKinds.Copy(kinds);
}

int WvProcFTPMulti::Calculate()
{
    if (m_pServer == nullptr)
        return 0;
    m_pConnection = std::make_unique<WvFtpConnection>();
    if (!m_pConnection->Open(*m_pServer)) {
        SendErrorMessage(RESULT_CONNECTION_FAILED, ConnectFailedText(*m_pConnection));
        m_pConnection.reset();
        return 0;
    }
    m_nCount = static_cast<int>(m_arrRemoteFolders.GetSize());
    // The shortest list sets how many items can run: 5 folders with 4 names and 5 kinds give 4
    // items, and failures starts at 1.
    const int items = static_cast<int>(std::min({m_arrRemoteFolders.GetSize(), m_arrNames.GetSize(), m_arrKinds.GetSize()}));
    int failures = m_nCount - items;  // an item without its name or kind cannot arrive
    m_nCurrent = 1;
    for (int j = 0; j < items && !IsForceStop(); ++j, ++m_nCurrent) {
        const int ok = m_arrKinds[j] == kFile ? DownloadFile(m_arrRemoteFolders[j], m_arrNames[j])
                                              : DownloadFolder(m_arrRemoteFolders[j], m_arrNames[j]);
        if (!ok)
            ++failures;
    }
    // A stop counts as a failure even when it comes during the last item, so a stopped job does
    // not return 1.
    if (IsForceStop())
        ++failures;
    m_pConnection.reset();
    return failures == 0 ? 1 : 0;
}

int WvProcFTPMulti::DownloadFile(CString remoteFolder, CString name)
{
    if (m_pServer == nullptr || !m_pConnection)
        return 0;
    SendProgress(0.0f);
    if (!m_pConnection->FindFolder(remoteFolder)) {
        SendErrorMessage(RESULT_CONNECTION_FAILED, "Path not Found: " + remoteFolder);
        return 0;
    }
    // The name becomes part of a local path, so it must be plain before LocalPath joins it to the
    // folder.
    if (!IsPlainName(name.GetString())) {
        SendErrorMessage(RESULT_FAILED, "Refused File Name: " + ShownName(name));
        return 0;
    }
    const CString remotePath = RemotePath(remoteFolder, name);
    std::uint64_t length = 0;
    if (!m_pConnection->GetFileSize(remotePath, &length)) {
        if (m_pConnection->GetFailure() == WvFtpFailure::Missing)
            SendErrorMessage(RESULT_IMAGE_LOAD_ERROR, "Can't file file[" + remotePath + "]");
        else
            SendErrorMessage(RESULT_CONNECTION_FAILED, CopyFailedText(*m_pConnection));
        return 0;
    }
    if (!FetchFile(remotePath, LocalPath(m_strLocalFolder, name), length, true))
        return 0;
    SendProgress(100.0f);
    SendDone(SentText(*m_pServer, false));
    return 1;
}

int WvProcFTPMulti::FetchFile(const CString& remotePath, const CString& localPath, std::uint64_t length,
                              bool reportProgress)
{
    // About one report per 1 % of the chunks: the first chunk and every
    // interval-th after it.
    const std::uint64_t chunks = (length + kFtpChunk) / kFtpChunk;
    // For a length of exactly 1000 chunks, chunks is 1001 and interval 10, so chunks 1, 11, 21 and
    // so on report. Below 200 chunks the interval is 1 and each chunk reports.
    const std::uint64_t interval =
        std::max<std::uint64_t>(1, static_cast<std::uint64_t>(static_cast<float>(chunks) * 0.01f));
    std::uint64_t chunksSeen = 0;
    const WvFtpConnection::Progress progress = [&](std::uint64_t bytes) {
        const std::uint64_t now = (bytes + kFtpChunk - 1) / kFtpChunk;
        bool due = false;
        // One call may cover several chunks, so those passed since the last call are tested in
        // turn: with interval 10, going from 8 to 12 reports once, because of chunk 11.
        for (std::uint64_t k = chunksSeen + 1; k <= now && !due; ++k)
            due = k == 1 || (k - 1) % interval == 0;
        chunksSeen = now;
        // A length of 0 would divide by zero, so an empty file sends no percentage from here.
        if (due && length > 0)
            SendProgress(static_cast<float>(static_cast<double>(bytes) * 100.0 / static_cast<double>(length)));
    };
    CString localError;
    if (ReceiveFile(*m_pConnection, remotePath, localPath.GetString(),
                    reportProgress ? progress : WvFtpConnection::Progress(), &localError))
        return 1;
    // A filled localError marks a failure on the local side and is looked at first; otherwise the
    // connection's failure picks the message.
    if (!localError.IsEmpty())
        SendErrorMessage(RESULT_IMAGE_WRITE_ERROR, "Cannot Create Local File: " + localError);
    else if (m_pConnection->GetFailure() == WvFtpFailure::Missing)
        SendErrorMessage(RESULT_IMAGE_LOAD_ERROR, "Can't file file[" + remotePath + "]");
    else
        SendErrorMessage(RESULT_CONNECTION_FAILED, CopyFailedText(*m_pConnection));
    return 0;
}

int WvProcFTPMulti::DownloadFolder(CString remoteParent, CString folder)
{
    if (m_pServer == nullptr || !m_pConnection)
        return 0;
    SendProgress(0.0f);
    if (!IsPlainName(folder.GetString())) {
        SendErrorMessage(RESULT_FAILED, "Refused Folder Name: " + ShownName(folder));
        return 0;
    }
    const CString remoteFolder = RemotePath(remoteParent, folder);
    const CString localFolder = LocalPath(m_strLocalFolder, folder);
    const int made = platform::MakeDirectories(localFolder.GetString());
    // A result of 0 from MakeDirectories is not enough: a link in the folder's place is refused
    // too, so that no entry is written through it.
    if (made != 0 || !IsRealFolder(localFolder.GetString())) {
        SendErrorMessage(RESULT_IMAGE_WRITE_ERROR, "Cannot Create Local Folder: " + localFolder + " > " +
                                                       (made != 0 ? std::strerror(made) : "not a folder"));
        return 0;
    }
    if (!m_pConnection->FindFolder(remoteFolder)) {
        SendErrorMessage(RESULT_CONNECTION_FAILED, "Path not Found: " + remoteFolder);
        return 0;
    }
    std::string listing;
    if (!m_pConnection->ListFolder(remoteFolder, &listing)) {
        SendErrorMessage(RESULT_CONNECTION_FAILED, CopyFailedText(*m_pConnection));
        return 0;
    }
    std::vector<std::string> unreadable;
    const std::vector<FtpListEntry> entries = ParseFtpListing(listing, &unreadable);
    int failures = 0;
    // Each unreadable line makes the folder fail in the end, but the readable entries are still
    // fetched.
    for (const std::string& line : unreadable) {
        SendErrorMessage(RESULT_FAILED, "Unreadable Listing Entry: " + ShownName(line.c_str()));
        ++failures;
    }
    // An empty listing is an error. With unreadable lines only, the loop below runs zero times and
    // failures makes the result 0.
    if (entries.empty() && unreadable.empty()) {
        SendErrorMessage(RESULT_IMAGE_LOAD_ERROR, "Can't file file[" + remoteFolder + "]");
        return 0;
    }
    const std::size_t count = entries.size();
    for (std::size_t k = 0; k < count && !IsForceStop(); ++k) {
        const FtpListEntry& entry = entries[k];
        const CString name = entry.name.c_str();
        if (!IsPlainName(entry.name)) {
            SendErrorMessage(RESULT_FAILED, "Refused Entry Name: " + ShownName(name));
            ++failures;
        } else if (entry.folder) {
            // A sub-folder is logged but not counted as a failure, so the folder can still return
            // 1 without it.
            WvProcLog("FTP for GUI: sub-folder %s of %s left out", ShownName(name).GetString(),
                      remoteFolder.GetString());
        } else if (!FetchFile(RemotePath(remoteFolder, name), LocalPath(localFolder, name), 0, false)) {
            ++failures;
        }
        // Counts entries rather than bytes, refused and failed ones included: three entries give
        // 33, 66 and 100.
        SendProgress(static_cast<float>((k + 1) * 100 / count));
    }
    return failures == 0 && !IsForceStop() ? 1 : 0;
}
