#include "WvDB/WvProcUploadMtdatauser.h"

#include "WvProcUpload.h"

#include "WvCommonObj/WvUICommonObjUtil.h"

#include <algorithm>
#include <climits>

IMPLEMENT_DYNAMIC(WvProcUploadMtdatauser, WvProcessGUI)

namespace {
const wvdb::UploadRules kRules{.reportNoServer = true, .existsAsProgress = false, .reportLocal = true, .remoteCode = RESULT_FAILED, .progressEveryRead = false, .reportFailedFile = false};
}  // namespace

WvProcUploadMtdatauser::WvProcUploadMtdatauser(WvWorkStatOwner* owner)
    : WvProcessGUI(owner), m_pConnection(std::make_unique<WvFtpConnection>())
{
    m_strProcessName = "FTP for GUI";
}

WvProcUploadMtdatauser::~WvProcUploadMtdatauser() { DestroyForDeletion(); }

void WvProcUploadMtdatauser::SetData(WvParmTransfer* server, CString remoteFolder, CStringArray& folders, CStringArray& names,
                   CString dataSource, CString user, CString password, CString description, CString timeText)
{
    m_pDAO = std::make_unique<WvDAOMtdatauser>();
    m_pDAO->SetConnectInfo(dataSource, user, password);
    SetFiles(server, remoteFolder, folders, names, description, timeText);
}

void WvProcUploadMtdatauser::SetData(WvParmTransfer* server, CString remoteFolder, CStringArray& folders, CStringArray& names,
                   const WvDBConnectInfo& database, CString description, CString timeText)
{
    m_pDAO = std::make_unique<WvDAOMtdatauser>();
    m_pDAO->SetConnectInfo(database);
    SetFiles(server, remoteFolder, folders, names, description, timeText);
}

void WvProcUploadMtdatauser::SetFiles(WvParmTransfer* server, CString remoteFolder, CStringArray& folders, CStringArray& names,
                    CString description, CString timeText)
{
    m_pServer = server;
    m_strRemoteFolder = remoteFolder;
    m_arrLocalFolders.Copy(folders);
    m_arrFileNames.Copy(names);
    m_strDescription = description;
    m_strTimeText = timeText;
}

int WvProcUploadMtdatauser::Record(const CString& name, unsigned long long size)
{
    CString level;
    CString area;
    CString timeText;
    CTime time(0);
    WvUICommonObjUtil::FilterFilename(name, level, area, timeText, time);
    WvTableMtdatauser row;
    row.SetMtdatauserseq(-1.0);
    row.SetScandate(time);
    row.SetFilesize(static_cast<unsigned long>(size));
    row.SetFilenm(name);
    row.SetGentime(m_strTimeText);
    row.SetFilepath(m_strRemoteFolder);
    row.SetFiledesc(m_strDescription);
    row.SetMtareainfocd(area);
    row.SetMtdatatypecd(level);
    return m_pDAO->Insert(row);
}

int WvProcUploadMtdatauser::Calculate()
{
    wvdb::UploadRun run(*this, kRules, *m_pConnection, m_pServer, m_strRemoteFolder);
    return run.Calculate(m_pDAO.get(), m_arrLocalFolders, m_arrFileNames, m_nCurrentIndex,
                         [this](const CString& folder, const CString& name) { return UploadFile(folder, name); });
}

int WvProcUploadMtdatauser::UploadFile(CString folder, CString name)
{
    wvdb::UploadRun run(*this, kRules, *m_pConnection, m_pServer, m_strRemoteFolder);
    return run.UploadFile(folder, name,
                          [this](const CString& n, std::uint64_t size) { return Record(n, size); });
}
