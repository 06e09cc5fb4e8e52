/*
 * Fills a nine-column MTDATAUSER row object and gives its column names by position.
 */
#include "WvDB/WvTableMtdatauser.h"

namespace {

// The order is that of the full constructor's parameters and of the column list WvProcMtdatauser
// selects.
const char* const kMtdatauserFields[] = {
    "MTDATAUSER_SEQ",
    "SCAN_DATE",
    "FILE_SIZE",
    "FILE_NM",
    "GEN_TIME",
    "FILE_PATH",
    "FILE_DESC",
    "MTAREAINFO_CD",
    "MTDATATYPE_CD",
};

}  // namespace

IMPLEMENT_DYNAMIC(WvTableMtdatauser, CObject)

WvTableMtdatauser::WvTableMtdatauser()
{
}

// Six CString parameters follow filesize, so two swapped arguments still compile. Unlike in
// WvTableMtdatarcuser, gentime is text here and filesize is unsigned long.
WvTableMtdatauser::WvTableMtdatauser(double mtdatauserseq, CTime scandate, unsigned long filesize,
                                     const CString& filenm, const CString& gentime,
                                     const CString& filepath, const CString& filedesc,
                                     const CString& mtareainfocd, const CString& mtdatatypecd)
{
    SetMtdatauserseq(mtdatauserseq);
    SetScandate(scandate);
    SetFilesize(filesize);
    SetFilenm(filenm);
    SetGentime(gentime);
    SetFilepath(filepath);
    SetFiledesc(filedesc);
    SetMtareainfocd(mtareainfocd);
    SetMtdatatypecd(mtdatatypecd);
}

WvTableMtdatauser::WvTableMtdatauser(const WvTableMtdatauser* other) : WvTableMtdatauser(*other) {}

WvTableMtdatauser::~WvTableMtdatauser() = default;

int WvTableMtdatauser::GetFieldCount() const
{
    // Must equal the number of names in kMtdatauserFields, because GetFieldName uses it as the
    // array length.
    return 9;
}

CString WvTableMtdatauser::GetFieldName(int index) const
{
    return FieldName(kMtdatauserFields, GetFieldCount(), index);
}
