#include "WvDB/WvProcUploadMtdatarcuser.h"

#include "WvProcUpload.h"

#include "WvCommonObj/WvUICommonObjUtil.h"

#include <algorithm>
#include <climits>

IMPLEMENT_DYNAMIC(WvProcUploadMtdatarcuser, WvProcessGUI)

namespace {
const wvdb::UploadRules kRules{.reportNoServer = false, .existsAsProgress = true, .reportLocal = false, .remoteCode = RESULT_CONNECTION_FAILED, .progressEveryRead = true, .reportFailedFile = true};
}  // namespace

WvProcUploadMtdatarcuser::WvProcUploadMtdatarcuser(WvWorkStatOwner* owner)
    : WvProcessGUI(owner), m_pConnection(std::make_unique<WvFtpConnection>())
{
    m_strProcessName = "FTP for GUI";
}

WvProcUploadMtdatarcuser::~WvProcUploadMtdatarcuser() { DestroyForDeletion(); }

void WvProcUploadMtdatarcuser::SetData(WvParmTransfer* server, CString remoteFolder, CStringArray& folders, CStringArray& names,
                   CString dataSource, CString user, CString password, CString description, CString timeText)
{
    m_pDAO = std::make_unique<WvDAOMtdatarcuser>();
    m_pDAO->SetConnectInfo(dataSource, user, password);
    SetFiles(server, remoteFolder, folders, names, description, timeText);
}

void WvProcUploadMtdatarcuser::SetData(WvParmTransfer* server, CString remoteFolder, CStringArray& folders, CStringArray& names,
                   const WvDBConnectInfo& database, CString description, CString timeText)
{
    m_pDAO = std::make_unique<WvDAOMtdatarcuser>();
    m_pDAO->SetConnectInfo(database);
    SetFiles(server, remoteFolder, folders, names, description, timeText);
}

void WvProcUploadMtdatarcuser::SetFiles(WvParmTransfer* server, CString remoteFolder, CStringArray& folders, CStringArray& names,
                    CString description, CString timeText)
{
    m_pServer = server;
    m_strRemoteFolder = remoteFolder;
    m_arrLocalFolders.Copy(folders);
    m_arrFileNames.Copy(names);
    m_strDescription = description;
    m_strTimeText = timeText;
}

int WvProcUploadMtdatarcuser::Record(const CString& name, unsigned long long size)
{
    CString timeText;
    CTime time(0);
    WvUICommonObjUtil::FilterFilename(name, timeText, time);
    WvTableMtdatarcuser row;
    row.SetMtdatarcuserseq(-1.0);
    row.SetGentime(time);
    row.SetFilenm(name);
    row.SetFilesize(static_cast<int>(std::min<unsigned long long>(size, INT_MAX)));
    row.SetUptime(m_strTimeText);
    row.SetFilepath(m_strRemoteFolder);
    row.SetFiledesc(m_strDescription);
    return m_pDAO->Insert(row);
}

int WvProcUploadMtdatarcuser::Calculate()
{
    wvdb::UploadRun run(*this, kRules, *m_pConnection, m_pServer, m_strRemoteFolder);
    return run.Calculate(m_pDAO.get(), m_arrLocalFolders, m_arrFileNames, m_nCurrentIndex,
                         [this](const CString& folder, const CString& name) { return UploadFile(folder, name); });
}

int WvProcUploadMtdatarcuser::UploadFile(CString folder, CString name)
{
    wvdb::UploadRun run(*this, kRules, *m_pConnection, m_pServer, m_strRemoteFolder);
    return run.UploadFile(folder, name,
                          [this](const CString& n, std::uint64_t size) { return Record(n, size); });
}
