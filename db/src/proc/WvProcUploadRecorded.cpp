/*
 * Runs an upload of several files and leaves the database rows to derived classes. SetData stores
 * the connection values and the file lists, then Calculate hands them to an UploadRun whose
 * callback is UploadFile. UploadFile in turn passes Record and CountRows as callbacks, so a
 * derived class decides what is stored.
 */
#include "WvDB/WvProcUploadRecorded.h"

#include "WvProcUpload.h"

IMPLEMENT_DYNAMIC(WvProcUploadRecorded, WvProcessGUI)

WvProcUploadRecorded::WvProcUploadRecorded(WvWorkStatOwner* owner, const wvdb::UploadRules& rules, WvDAO& dao)
    : WvProcessGUI(owner), m_rules(rules), m_dao(dao), m_pConnection(std::make_unique<WvFtpConnection>())
{
    m_strProcessName = "FTP for GUI";
}

WvProcUploadRecorded::~WvProcUploadRecorded() = default;

void WvProcUploadRecorded::SetData(WvParmTransfer* server, CString remoteFolder, CStringArray& folders,
                                   CStringArray& names, CString dataSource, CString user, CString password,
                                   CString description, CString timeText)
{
    m_dao.SetConnectInfo(dataSource, user, password);
    m_pDatabase = &m_dao;
    SetFiles(server, remoteFolder, folders, names, description, timeText);
}

void WvProcUploadRecorded::SetData(WvParmTransfer* server, CString remoteFolder, CStringArray& folders,
                                   CStringArray& names, const WvDBConnectInfo& database, CString description,
                                   CString timeText)
{
    m_dao.SetConnectInfo(database);
    m_pDatabase = &m_dao;
    SetFiles(server, remoteFolder, folders, names, description, timeText);
}

// The two lists are copied, so the caller may reuse its arrays afterwards. The server is kept as a
// bare pointer and must stay valid until the upload has ended.
void WvProcUploadRecorded::SetFiles(WvParmTransfer* server, CString remoteFolder, CStringArray& folders,
                                    CStringArray& names, CString description, CString timeText)
{
    m_pServer = server;
    m_strRemoteFolder = remoteFolder;
    m_arrLocalFolders.Copy(folders);
    m_arrFileNames.Copy(names);
    m_strDescription = description;
    m_strTimeText = timeText;
}

int WvProcUploadRecorded::Calculate()
{
    wvdb::UploadRun run(*this, m_rules, *m_pConnection, m_pServer, m_strRemoteFolder);
    return run.Calculate(m_pDatabase, m_arrLocalFolders, m_arrFileNames, m_nCurrentIndex,
                         [this](const CString& folder, const CString& name) { return UploadFile(folder, name); });
}

int WvProcUploadRecorded::UploadFile(CString folder, CString name)
{
    // A second run object, built while the one in Calculate may still be active. Both refer to the
    // same m_pConnection, so what has to last from file to file belongs in the members, not in the
    // run.
    wvdb::UploadRun run(*this, m_rules, *m_pConnection, m_pServer, m_strRemoteFolder);
    return run.UploadFile(
        folder, name, [this](const CString& n, std::uint64_t size) { return Record(n, size); },
        [this](const CString& n) { return CountRows(n); });
}
