/*
 * Supplies the two database callbacks of a recorded upload, one inserting a row and one counting
 * rows by folder and name. Scan date, area and level are parsed from the file name; folder, time
 * text and description come from SetData, which must run first.
 */
#include "WvDB/WvProcUploadMtdatauser.h"

#include "WvProcUpload.h"

#include "WvCommonObj/WvUICommonObjUtil.h"

#include <algorithm>
#include <climits>

IMPLEMENT_DYNAMIC(WvProcUploadMtdatauser, WvProcUploadRecorded)

namespace {
const wvdb::UploadRules kUserRules{.reportNoServer = true, .existsAsProgress = false, .reportLocal = true, .remoteCode = RESULT_FAILED, .progressEveryRead = false, .reportFailedFile = false};
}  // namespace

WvProcUploadMtdatauser::WvProcUploadMtdatauser(WvWorkStatOwner* owner) : WvProcUploadRecorded(owner, kUserRules, m_dao) {}

// Called here because m_dao and the two overrides no longer exist once the base destructor runs.
WvProcUploadMtdatauser::~WvProcUploadMtdatauser() { DestroyForDeletion(); }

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
    // Takes the caller's time text; the time parsed from the name went to the scan date.
    row.SetGentime(m_strTimeText);
    row.SetFilepath(m_strRemoteFolder);
    row.SetFiledesc(m_strDescription);
    row.SetMtareainfocd(area);
    row.SetMtdatatypecd(level);
    return m_dao.Insert(row);
}

int WvProcUploadMtdatauser::CountRows(const CString& name)
{
    return m_dao.CountFile(m_strRemoteFolder, name);
}
