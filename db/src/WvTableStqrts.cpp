/*
 * Fills a thirteen-column STQRTS row object and gives its column names by position.
 */
#include "WvDB/WvTableStqrts.h"

namespace {

// WvProcStqrts selects the columns in this same order, which is also the order of the full
// constructor's parameters.
const char* const kStqrtsFields[] = {
    "STQRTS_SEQ",
    "IMAGING_CD",
    "IMAGINGSTARTDT",
    "IMAGINGENDDT",
    "RAWDATATOTALSIZEBYTE",
    "RAWDATARECEIVEBYTE",
    "LV0BLOCKTOTALCNT",
    "LV1ABLOCKTOTALCNT",
    "LV1BBLOCKTOTALCNT",
    "LV0BLOCKCOMPLETECNT",
    "LV1ABLOCKCOMPLETECNT",
    "LV1BBLOCKCOMPLETECNT",
    "LV1BTRANSFERCOMPLETEFLAG",
};

}  // namespace

IMPLEMENT_DYNAMIC(WvTableStqrts, CObject)

// Built in place: GCC 12 warns falsely (-Wrestrict) on assigning the literal.
WvTableStqrts::WvTableStqrts() : m_Lv1btransfercompleteflag("N")
{
    m_Stqrtsseq = -1.0;
}

// Eight int parameters stand side by side after imagingenddt, so a swapped pair compiles
// unnoticed. They run in groups: total and received bytes, then the total block counts for lv0,
// lv1a and lv1b, then the complete counts in the same order of levels.
WvTableStqrts::WvTableStqrts(double stqrtsseq, int imagingcd, CTime imagingstartdt,
                             CTime imagingenddt, int rawdatatotalsizebyte, int rawdatareceivebyte,
                             int lv0blocktotalcnt, int lv1ablocktotalcnt, int lv1bblocktotalcnt,
                             int lv0blockcompletecnt, int lv1ablockcompletecnt,
                             int lv1bblockcompletecnt, const CString& lv1btransfercompleteflag)
{
    SetStqrtsseq(stqrtsseq);
    SetImagingcd(imagingcd);
    SetImagingstartdt(imagingstartdt);
    SetImagingenddt(imagingenddt);
    SetRawdatatotalsizebyte(rawdatatotalsizebyte);
    SetRawdatareceivebyte(rawdatareceivebyte);
    SetLv0blocktotalcnt(lv0blocktotalcnt);
    SetLv1ablocktotalcnt(lv1ablocktotalcnt);
    SetLv1bblocktotalcnt(lv1bblocktotalcnt);
    SetLv0blockcompletecnt(lv0blockcompletecnt);
    SetLv1ablockcompletecnt(lv1ablockcompletecnt);
    SetLv1bblockcompletecnt(lv1bblockcompletecnt);
    SetLv1btransfercompleteflag(lv1btransfercompleteflag);
}

// Copies through the copy constructor; other must point to a row.
WvTableStqrts::WvTableStqrts(const WvTableStqrts* other) : WvTableStqrts(*other) {}

WvTableStqrts::~WvTableStqrts() = default;

int WvTableStqrts::GetFieldCount() const
{
    // FieldName gets this as the length of kStqrtsFields, so positions 0 to 12 are valid.
    return 13;
}

CString WvTableStqrts::GetFieldName(int index) const
{
    return FieldName(kStqrtsFields, GetFieldCount(), index);
}
