/*
 * Fills an eight-column MTVERSIONINFO row object, with defaults for a row not yet given values,
 * and gives its column names by position.
 */
#include "WvDB/WvTableMtversioninfo.h"

namespace {

const char* const kMtversioninfoFields[] = {
    "MTVERSIONINFO_SEQ",
    "VERSION",
    "VER_REN_DATE",
    "ORKAN_VER",
    "QRTS_VER",
    "RC_SW_ID",
    "GC_SW_ID",
    "MTTYPE",
};

}  // namespace

IMPLEMENT_DYNAMIC(WvTableMtversioninfo, CObject)

WvTableMtversioninfo::WvTableMtversioninfo()
{
    // A default row is dated with the time of its construction; its key stays -1.0 until set.
    const CTime now = CTime::GetCurrentTime();
    m_Mtversioninfoseq = -1.0;
    m_Verrendate = now;
}

// Five CString parameters follow verrendate, so the compiler does not notice two of them swapped;
// the order is that of kMtversioninfoFields.
WvTableMtversioninfo::WvTableMtversioninfo(double mtversioninfoseq, const CString& version,
                                           CTime verrendate, const CString& orkanver,
                                           const CString& qrtsver, const CString& rcswid,
                                           const CString& gcswid, const CString& mttype)
{
    SetMtversioninfoseq(mtversioninfoseq);
    SetVersion(version);
    SetVerrendate(verrendate);
    SetOrkanver(orkanver);
    SetQrtsver(qrtsver);
    SetRcswid(rcswid);
    SetGcswid(gcswid);
    SetMttype(mttype);
}

WvTableMtversioninfo::~WvTableMtversioninfo() = default;

int WvTableMtversioninfo::GetFieldCount() const
{
    // One for each name in kMtversioninfoFields; the last valid position is 7.
    return 8;
}

CString WvTableMtversioninfo::GetFieldName(int index) const
{
    return FieldName(kMtversioninfoFields, GetFieldCount(), index);
}
