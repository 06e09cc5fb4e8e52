/*
 * Fills a row from its arguments through the setters and gives column names by index.
 */
#include "WvDB/WvTableMtdatarc.h"

namespace {

const char* const kMtdatarcFields[] = {
    "MTDATARC_SEQ",
    "GEN_TIME",
    "FILE_NM",
    "FILE_SIZE",
    "CREATE_DATE",
    "MTNETDIR_SEQ",
    "MTDATATYPE_SEQ",
    "ARCHIVE_DIR",
    "DATA_NM",
};

}  // namespace

IMPLEMENT_DYNAMIC(WvTableMtdatarc, CObject)

WvTableMtdatarc::WvTableMtdatarc()
{
}

// The six arguments follow the order of the first six names above.
WvTableMtdatarc::WvTableMtdatarc(double mtdatarcseq, CTime gentime, const CString& filenm,
                                 int filesize, CTime createdate, double mtnetdirseq)
{
    SetMtdatarcseq(mtdatarcseq);
    SetGentime(gentime);
    SetFilenm(filenm);
    SetFilesize(filesize);
    SetCreatedate(createdate);
    SetMtnetdirseq(mtnetdirseq);
}

// Dereferences other at once, so it must not be null.
WvTableMtdatarc::WvTableMtdatarc(const WvTableMtdatarc* other) : WvTableMtdatarc(*other) {}

WvTableMtdatarc::~WvTableMtdatarc() = default;

int WvTableMtdatarc::GetFieldCount() const
{
    // The bound for GetFieldName: indexes from 6 up give an empty text.
    return 6;
}

CString WvTableMtdatarc::GetFieldName(int index) const
{
    return FieldName(kMtdatarcFields, GetFieldCount(), index);
}
