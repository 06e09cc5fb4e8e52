/*
 * Transfers one file between a local path and a list of servers, upward to every server or
 * downward from the first that delivers it. Create stores the job, and Transfer checks direction,
 * name and server list before choosing Upload or Download. These walk the list and give each
 * server its own WvFtpConnection, which is destroyed before the next one is tried. Failures are
 * sent as messages where they occur, so a run that returns 1 may still have reported errors for
 * some servers.
 */
#include "WvProc/WvProcFTP.h"

#include "FtpNames.h"
#include "FtpReports.h"
#include "FtpStreams.h"

#include "WvProc/WvFtpConnection.h"

using namespace wvproc;

IMPLEMENT_DYNAMIC(WvProcFTP, WvProcFTPBase)

WvProcFTP::WvProcFTP(WvWorkStatOwner* owner, WvDataParmTransfer::List* servers)
    : WvProcFTPBase(owner), m_pServers(servers)
{
}

WvProcFTP::~WvProcFTP() { DestroyForDeletion(); }

int WvProcFTP::Create(CString localPath, CString remoteFileName, int direction)
{
    m_strLocalPath = localPath;
    m_strFilename = remoteFileName;
    m_nDirection = direction;
    return 1;
}

int WvProcFTP::Transfer()
{
    if (m_nDirection != kUpload && m_nDirection != kDownload)
        return 0;
    // The name lands in each server's folder, never beside or above it.
    if (!IsPlainName(m_strFilename.GetString())) {
        // ShownName is needed because the rejected name may hold control characters, which would
        // otherwise reach the report.
        SendErrorMessage(RESULT_FAILED, "Invalid Remote File Name: " + ShownName(m_strFilename));
        return 0;
    }
    if (m_pServers == nullptr || m_pServers->IsEmpty()) {
        SendErrorMessage(RESULT_CONNECTION_FAILED, "No Server to Transfer File");
        return 0;
    }
    return m_nDirection == kUpload ? Upload() : Download();
}

int WvProcFTP::Upload()
{
    CFile file;
    CFileException error;
    if (!file.Open(m_strLocalPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &error)) {
        char reason[256] = {};
        error.GetErrorMessage(reason, sizeof reason);
        SendErrorMessage(RESULT_CONNECTION_FAILED, "Cannot Open Local File: " + m_strLocalPath + " > " + reason);
        return 0;
    }
    int received = 0;
    for (POSITION pos = m_pServers->GetHeadPosition(); pos != nullptr;) {
        WvParmTransfer* server = m_pServers->GetNext(pos);
        try {
            // All servers are fed from the same open file, and SendFile starts at its current
            // position; without the rewind the second server would get nothing.
            file.SeekToBegin();
        } catch (CFileException* e) {
            e->Delete();
            SendErrorMessage(RESULT_CONNECTION_FAILED, "Cannot Open Local File: " + m_strLocalPath);
            break;
        }
        received += UploadFile(file, server);
        // Checked after each server, so a stop skips the remaining ones while uploads already
        // finished still count for the result.
        if (IsForceStop())
            break;
    }
    file.Close();
    // One success is enough: with three servers of which one took the file, the result is 1.
    return received > 0 ? 1 : 0;
}

int WvProcFTP::UploadFile(CFile& file, WvParmTransfer* server)
{
    if (server == nullptr)
        return 0;
    WvFtpConnection connection;
    if (!connection.Open(*server)) {
        SendErrorMessage(RESULT_CONNECTION_FAILED, ConnectFailedText(connection));
        return 0;
    }
    // Asked before sending so that a missing folder is reported by its path and no data is read
    // for it.
    if (!connection.FindFolder(server->m_strPath)) {
        SendErrorMessage(RESULT_CONNECTION_FAILED, connection.GetFailure() == WvFtpFailure::Connect
                                                ? ConnectFailedText(connection)
                                                : "Path not Found: " + server->m_strPath);
        return 0;
    }
    const auto progress = [this](double percent) { SendProgress(static_cast<float>(percent), m_strFilename); };
    if (!SendFile(connection, RemotePath(server->m_strPath, m_strFilename), file, progress)) {
        SendErrorMessage(RESULT_CONNECTION_FAILED, CopyFailedText(connection));
        return 0;
    }
    connection.Close();
    SendDone(SentText(*server, true));
    return 1;
}

int WvProcFTP::Download()
{
    for (POSITION pos = m_pServers->GetHeadPosition(); pos != nullptr;) {
        // The order of the list is the order of preference; later servers are tried only after a
        // failure.
        if (DownloadFile(m_pServers->GetNext(pos)))
            return 1;
        if (IsForceStop())
            break;
    }
    return 0;
}

int WvProcFTP::DownloadFile(WvParmTransfer* server)
{
    if (server == nullptr)
        return 0;
    WvFtpConnection connection;
    if (!connection.Open(*server)) {
        SendErrorMessage(RESULT_CONNECTION_FAILED, ConnectFailedText(connection));
        return 0;
    }
    const CString remote = RemotePath(server->m_strPath, m_strFilename);
    std::uint64_t length = 0;
    // Shows whether the remote file exists before ReceiveFile prepares anything on the local disk.
    if (!connection.GetFileSize(remote, &length)) {
        if (connection.GetFailure() == WvFtpFailure::Missing)
            SendErrorMessage(RESULT_IMAGE_LOAD_ERROR, "Can't file file[" + remote + "]");
        else
            SendErrorMessage(RESULT_CONNECTION_FAILED, CopyFailedText(connection));
        return 0;
    }
    CString localError;
    // The empty progress function means no reports during a download; OnWrite tests for it before
    // calling.
    if (!ReceiveFile(connection, remote, m_strLocalPath.GetString(), {}, &localError)) {
        // A filled localError takes precedence, as it names the local path and the reason.
        SendErrorMessage(RESULT_CONNECTION_FAILED, localError.IsEmpty() ? CopyFailedText(connection)
                                                                 : "Cannot Create Local File: " + localError);
        return 0;
    }
    connection.Close();
    SendDone(SentText(*server, true));
    return 1;
}
