/*
 * Fills a data row from its arguments and gives its column names by index. The value constructor
 * goes through the setters, so whatever rule a setter applies holds for these rows too.
 */
#include "WvDB/WvTableMtdata.h"

namespace {

const char* const kMtdataFields[] = {
    "MTDATA_SEQ",
    "SCAN_DATE",
    "WIDTH",
    "HEIGHT",
    "FILE_SIZE",
    "COLOR_BIT",
    "CREATE_DATE",
    "FILE_NM",
    "QUALITY_INFO",
    "PUB_YN",
    "DEL_YN",
    "MTNETDIR_SEQ",
    "MTAREAINFO_SEQ",
    "MTDATATYPE_SEQ",
    "ARCHIVE_DIR",
    "AREA_NM",
    "DATA_NM",
};

}  // namespace

IMPLEMENT_DYNAMIC(WvTableMtdata, CObject)

WvTableMtdata::WvTableMtdata()
{
}

// Covers the first 14 names of the table above; ARCHIVE_DIR, AREA_NM and DATA_NM have no argument
// here.
WvTableMtdata::WvTableMtdata(double mtdataseq, CTime scandate, int width, int height,
                             unsigned long filesize, int colorbit, CTime createdate,
                             const CString& filenm, const CString& qualityinfo,
                             const CString& pubyn, const CString& delyn, double mtnetdirseq,
                             double mtareainfoseq, double mtdatatypeseq)
{
    SetMtdataseq(mtdataseq);
    SetScandate(scandate);
    SetWidth(width);
    SetHeight(height);
    SetFilesize(filesize);
    SetColorbit(colorbit);
    SetCreatedate(createdate);
    SetFilenm(filenm);
    SetQualityinfo(qualityinfo);
    SetPubyn(pubyn);
    SetDelyn(delyn);
    SetMtnetdirseq(mtnetdirseq);
    SetMtareainfoseq(mtareainfoseq);
    SetMtdatatypeseq(mtdatatypeseq);
}

// Hands over to the copy constructor, so other must not be null.
WvTableMtdata::WvTableMtdata(const WvTableMtdata* other) : WvTableMtdata(*other) {}

WvTableMtdata::~WvTableMtdata() = default;

int WvTableMtdata::GetFieldCount() const
{
    // Must match the length of kMtdataFields, since FieldName checks the index against it.
    return 17;
}

CString WvTableMtdata::GetFieldName(int index) const
{
    return FieldName(kMtdataFields, GetFieldCount(), index);
}
