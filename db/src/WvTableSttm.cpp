/*
 * Fills a four-column STTM row object and gives its column names by position.
 */
#include "WvDB/WvTableSttm.h"

namespace {

const char* const kSttmFields[] = {
    "STTM_SEQ",
    "TM_TIME",
    "TM_CD",
    "TM_FREQ",
};

}  // namespace

IMPLEMENT_DYNAMIC(WvTableSttm, CObject)

WvTableSttm::WvTableSttm()
{
    m_Sttmseq = -1.0;
}

WvTableSttm::WvTableSttm(double sttmseq, CTime tmtime, int tmcd, int tmfreq)
{
    SetSttmseq(sttmseq);
    SetTmtime(tmtime);
    SetTmcd(tmcd);
    SetTmfreq(tmfreq);
}

// Copies the row other points to, which must not be null.
WvTableSttm::WvTableSttm(const WvTableSttm* other) : WvTableSttm(*other) {}

WvTableSttm::~WvTableSttm() = default;

int WvTableSttm::GetFieldCount() const
{
    // Keep equal to the number of names in kSttmFields.
    return 4;
}

CString WvTableSttm::GetFieldName(int index) const
{
    return FieldName(kSttmFields, GetFieldCount(), index);
}
