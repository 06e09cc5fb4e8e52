/*
 * Adds the database side to a recorded upload: the base class runs the transfer and calls back
 * Record and CountRows, which both use m_dao and the remote folder. SetData must come first, as it
 * fills that folder, the time text and the description.
 */
#include "WvDB/WvProcUploadMtdatarcuser.h"

#include "WvProcUpload.h"

#include "WvCommonObj/WvUICommonObjUtil.h"

#include <algorithm>
#include <climits>

IMPLEMENT_DYNAMIC(WvProcUploadMtdatarcuser, WvProcUploadRecorded)

namespace {
const wvdb::UploadRules kRules{.reportNoServer = false, .existsAsProgress = true, .reportLocal = false, .remoteCode = RESULT_CONNECTION_FAILED, .progressEveryRead = true, .reportFailedFile = true};
}  // namespace

WvProcUploadMtdatarcuser::WvProcUploadMtdatarcuser(WvWorkStatOwner* owner)
    : WvProcUploadRecorded(owner, kRules, m_dao)
{
}

WvProcUploadMtdatarcuser::~WvProcUploadMtdatarcuser() { DestroyForDeletion(); }

int WvProcUploadMtdatarcuser::Record(const CString& name, unsigned long long size)
{
    CString timeText;
    CTime time(0);
    WvUICommonObjUtil::FilterFilename(name, timeText, time);
    WvTableMtdatarcuser row;
    row.SetMtdatarcuserseq(-1.0);
    row.SetGentime(time);
    row.SetFilenm(name);
    // Capped before the cast to int: a size of 3000000000 bytes is stored as 2147483647 instead of
    // turning negative.
    row.SetFilesize(static_cast<int>(std::min<unsigned long long>(size, INT_MAX)));
    row.SetUptime(m_strTimeText);
    row.SetFilepath(m_strRemoteFolder);
    row.SetFiledesc(m_strDescription);
    return m_dao.Insert(row);
}

int WvProcUploadMtdatarcuser::CountRows(const CString& name)
{
    return m_dao.CountFile(m_strRemoteFolder, name);
}
