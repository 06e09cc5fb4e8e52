/*
 * Fills a twelve-column MTORG row object, with defaults for a row not yet given values, and gives
 * its column names by position.
 */
#include "WvDB/WvTableMtorg.h"

namespace {

const char* const kMtorgFields[] = {
    "MTORG_SEQ",
    "CREATE_DATE",
    "SCAN_DATE",
    "SCAN_ANGLE",
    "WIDTH",
    "HEIGHT",
    "FILE_NM",
    "FILE_SIZE",
    "QUALITY_INFO",
    "PUB_YN",
    "DEL_YN",
    "MTMEDIA_SEQ",
};

}  // namespace

IMPLEMENT_DYNAMIC(WvTableMtorg, CObject)

WvTableMtorg::WvTableMtorg()
{
    // Read once, so that the creation and scan dates of a default row are exactly equal.
    const CTime now = CTime::GetCurrentTime();
    m_Mtorgseq = -1.0;
    m_Createdate = now;
    m_Scandate = now;
    // The numeric fields start at -1 rather than 0, which keeps an unset size apart from a file of
    // zero bytes.
    m_Scanangle = -1.0f;
    m_Width = -1;
    m_Height = -1;
    m_Filesize = -1;
    m_Pubyn = "N";
    m_Delyn = "N";
    // The key of an MTMEDIA row, with the same -1.0 start value as in WvTableMtmedia.
    m_Mtmediaseq = -1.0;
}

WvTableMtorg::WvTableMtorg(double mtorgseq, CTime createdate, CTime scandate, float scanangle,
                           int width, int height, const CString& filenm, int filesize,
                           const CString& qualityinfo, const CString& pubyn, const CString& delyn,
                           double mtmediaseq)
{
    SetMtorgseq(mtorgseq);
    SetCreatedate(createdate);
    SetScandate(scandate);
    SetScanangle(scanangle);
    SetWidth(width);
    SetHeight(height);
    SetFilenm(filenm);
    SetFilesize(filesize);
    SetQualityinfo(qualityinfo);
    SetPubyn(pubyn);
    SetDelyn(delyn);
    SetMtmediaseq(mtmediaseq);
}

WvTableMtorg::~WvTableMtorg() = default;

int WvTableMtorg::GetFieldCount() const
{
    // Must change together with kMtorgFields, whose length it states to FieldName.
    return 12;
}

CString WvTableMtorg::GetFieldName(int index) const
{
    return FieldName(kMtorgFields, GetFieldCount(), index);
}
