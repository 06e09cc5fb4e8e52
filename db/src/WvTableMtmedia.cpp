/*
 * Fills a six-column MTMEDIA row object, with defaults for a row not yet given values, and gives
 * its column names by position.
 */
#include "WvDB/WvTableMtmedia.h"

namespace {

const char* const kMtmediaFields[] = {
    "MTMEDIA_SEQ",
    "MEDIA_INFO",
    "ARCHIVE_DIR",
    "ARCHIVE_DATE",
    "REMARK",
    "MEDIA_MACHINE_NM",
};

}  // namespace

IMPLEMENT_DYNAMIC(WvTableMtmedia, CObject)

WvTableMtmedia::WvTableMtmedia()
{
    // A default row carries the moment of its construction as archive date, and -1.0 as key until
    // a setter replaces it.
    const CTime now = CTime::GetCurrentTime();
    m_Mtmediaseq = -1.0;
    m_Archivedate = now;
}

WvTableMtmedia::WvTableMtmedia(double mtmediaseq, const CString& mediainfo,
                               const CString& archivedir, CTime archivedate, const CString& remark,
                               const CString& mediamachinenm)
{
    SetMtmediaseq(mtmediaseq);
    SetMediainfo(mediainfo);
    SetArchivedir(archivedir);
    SetArchivedate(archivedate);
    SetRemark(remark);
    SetMediamachinenm(mediamachinenm);
}

WvTableMtmedia::~WvTableMtmedia() = default;

int WvTableMtmedia::GetFieldCount() const
{
    // The length GetFieldName hands over with kMtmediaFields; keep both in step.
    return 6;
}

CString WvTableMtmedia::GetFieldName(int index) const
{
    return FieldName(kMtmediaFields, GetFieldCount(), index);
}
