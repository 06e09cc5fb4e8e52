/*
 * Uploads one file over a connection supplied by the caller: Create stores the path, source and
 * connection, and Transfer later sends the source through SendFile, passing its percentages on as
 * progress.
 */
#include "WvProc/WvProcTransfer.h"

#include "FtpReports.h"
#include "FtpStreams.h"

using namespace wvproc;

IMPLEMENT_DYNAMIC(WvProcTransfer, WvProcFTPBase)

WvProcTransfer::WvProcTransfer(WvWorkStatOwner* owner, const char*) : WvProcFTPBase(owner) {}

WvProcTransfer::~WvProcTransfer() { DestroyForDeletion(); }

int WvProcTransfer::Create(CString remotePath, CFile* source, WvFtpConnection* connection)
{
    m_strRemotePath = remotePath;
    // Kept as given, so source and connection must stay valid until Transfer returns.
    m_pSource = source;
    m_pConnection = connection;
    return 1;
}

int WvProcTransfer::Transfer()
{
    if (m_pSource == nullptr || m_pConnection == nullptr)
        return 0;
    // A closed connection is reported, whereas a null pointer above returns 0 without a message.
    if (!m_pConnection->IsOpen()) {
        SendErrorMessage(RESULT_CONNECTION_FAILED, "Cannot Open Remote File: " + m_strRemotePath);
        return 0;
    }
    const auto progress = [this](double percent) { SendProgress(static_cast<float>(percent), m_strRemotePath); };
    if (!SendFile(*m_pConnection, m_strRemotePath, *m_pSource, progress)) {
        SendErrorMessage(RESULT_CONNECTION_FAILED, CopyFailedText(*m_pConnection));
        return 0;
    }
    return 1;
}
