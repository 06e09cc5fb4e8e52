/*
 * Fills a seven-column MTDATARCUSER row object and gives its column names by position.
 */
#include "WvDB/WvTableMtdatarcuser.h"

namespace {

// GetFieldName passes this array on with GetFieldCount as its length, so a column added or removed
// here needs the same change to the 7 there.
const char* const kMtdatarcuserFields[] = {
    "MTDATARCUSER_SEQ",
    "GEN_TIME",
    "FILE_NM",
    "FILE_SIZE",
    "UP_TIME",
    "FILE_PATH",
    "FILE_DESC",
};

}  // namespace

IMPLEMENT_DYNAMIC(WvTableMtdatarcuser, CObject)

WvTableMtdatarcuser::WvTableMtdatarcuser()
{
}

// In this table gentime is a CTime while uptime is plain text.
WvTableMtdatarcuser::WvTableMtdatarcuser(double mtdatarcuserseq, CTime gentime,
                                         const CString& filenm, int filesize,
                                         const CString& uptime, const CString& filepath,
                                         const CString& filedesc)
{
    SetMtdatarcuserseq(mtdatarcuserseq);
    SetGentime(gentime);
    SetFilenm(filenm);
    SetFilesize(filesize);
    SetUptime(uptime);
    SetFilepath(filepath);
    SetFiledesc(filedesc);
}

// Dereferences other to reach the copy constructor, so other must not be null.
WvTableMtdatarcuser::WvTableMtdatarcuser(const WvTableMtdatarcuser* other) : WvTableMtdatarcuser(*other) {}

WvTableMtdatarcuser::~WvTableMtdatarcuser() = default;

int WvTableMtdatarcuser::GetFieldCount() const
{
    return 7;
}

CString WvTableMtdatarcuser::GetFieldName(int index) const
{
    return FieldName(kMtdatarcuserFields, GetFieldCount(), index);
}
