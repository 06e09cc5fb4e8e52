/*
 * Fills a five-column MTNETDIR row object, with defaults for a row not yet given values, and gives
 * its column names by position.
 */
#include "WvDB/WvTableMtnetdir.h"

namespace {

const char* const kMtnetdirFields[] = {
    "MTNETDIR_SEQ",
    "NET_MACHINE_NM",
    "ARCHIVE_DIR",
    "ARCHIVE_DATE",
    "REMARK",
};

}  // namespace

IMPLEMENT_DYNAMIC(WvTableMtnetdir, CObject)

WvTableMtnetdir::WvTableMtnetdir()
{
    // Only the key and the date get a start value in this body; the date is the time of
    // construction.
    const CTime now = CTime::GetCurrentTime();
    m_Mtnetdirseq = -1.0;
    m_Archivedate = now;
}

WvTableMtnetdir::WvTableMtnetdir(double mtnetdirseq, const CString& netmachinenm,
                                 const CString& archivedir, CTime archivedate,
                                 const CString& remark)
{
    SetMtnetdirseq(mtnetdirseq);
    SetNetmachinenm(netmachinenm);
    SetArchivedir(archivedir);
    SetArchivedate(archivedate);
    SetRemark(remark);
}

WvTableMtnetdir::~WvTableMtnetdir() = default;

int WvTableMtnetdir::GetFieldCount() const
{
    // Counts the entries of kMtnetdirFields, so valid positions run from 0 to 4.
    return 5;
}

CString WvTableMtnetdir::GetFieldName(int index) const
{
    return FieldName(kMtnetdirFields, GetFieldCount(), index);
}
