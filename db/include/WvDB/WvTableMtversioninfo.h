// One row of MTVERSIONINFO (software version records).
#pragma once

#include "WvDB/WvTable.h"

// Gathers the version texts and software identifiers of one release record with its date. Each
// text setter sends its value through Limit, with 30 for the versions and identifiers and 5 for
// the type, and Columns then exposes the stored members to the statement code. Every column is
// writable. The versions are plain text, so comparing them as strings does not give numeric order:
// "10" sorts before "9".
class WvTableMtversioninfo : public WvTable {
    DECLARE_DYNAMIC(WvTableMtversioninfo)
public:
    WvTableMtversioninfo();
    // Five text arguments stand in a row after the date, and four of them share the limit of 30,
    // so a mix-up among those shows neither at compile time nor by its length.
    WvTableMtversioninfo(double mtversioninfoseq, const CString& version, CTime verrendate,
                         const CString& orkanver, const CString& qrtsver, const CString& rcswid,
                         const CString& gcswid, const CString& mttype);
    ~WvTableMtversioninfo() override;

    int GetFieldCount() const override;
    CString GetFieldName(int index) const override;

    void SetMtversioninfoseq(double value) { m_Mtversioninfoseq = value; }
    double GetMtversioninfoseq() const { return m_Mtversioninfoseq; }
    CString GetMtversioninfoseqFieldname() const { return "MTVERSIONINFO_SEQ"; }
    void SetVersion(const CString& value) { m_Version = Limit(value, 30); }
    CString GetVersion() const { return m_Version; }
    CString GetVersionFieldname() const { return "VERSION"; }
    void SetVerrendate(CTime value) { m_Verrendate = value; }
    CTime GetVerrendate() const { return m_Verrendate; }
    CString GetVerrendateFieldname() const { return "VER_REN_DATE"; }
    void SetOrkanver(const CString& value) { m_Orkanver = Limit(value, 30); }
    CString GetOrkanver() const { return m_Orkanver; }
    CString GetOrkanverFieldname() const { return "ORKAN_VER"; }
    void SetQrtsver(const CString& value) { m_Qrtsver = Limit(value, 30); }
    CString GetQrtsver() const { return m_Qrtsver; }
    CString GetQrtsverFieldname() const { return "QRTS_VER"; }
    void SetRcswid(const CString& value) { m_Rcswid = Limit(value, 30); }
    CString GetRcswid() const { return m_Rcswid; }
    CString GetRcswidFieldname() const { return "RC_SW_ID"; }
    void SetGcswid(const CString& value) { m_Gcswid = Limit(value, 30); }
    CString GetGcswid() const { return m_Gcswid; }
    CString GetGcswidFieldname() const { return "GC_SW_ID"; }
    // This is the shortest limit in the row, 5, so a longer type text does not fit within it.
    void SetMttype(const CString& value) { m_Mttype = Limit(value, 5); }
    CString GetMttype() const { return m_Mttype; }
    CString GetMttypeFieldname() const { return "MTTYPE"; }

    // Calls visit(column name, member, writable) for every column in
    // order; the statements of the library read and write rows through it.
    template <class Row, class Visit>
    static void Columns(Row& row, Visit&& visit)
    {
        // The names in this list and in the Fieldname getters are separate literals; the compiler
        // does not notice when they differ, so change them together.
        visit("MTVERSIONINFO_SEQ", row.m_Mtversioninfoseq, true);
        visit("VERSION", row.m_Version, true);
        visit("VER_REN_DATE", row.m_Verrendate, true);
        visit("ORKAN_VER", row.m_Orkanver, true);
        visit("QRTS_VER", row.m_Qrtsver, true);
        visit("RC_SW_ID", row.m_Rcswid, true);
        visit("GC_SW_ID", row.m_Gcswid, true);
        visit("MTTYPE", row.m_Mttype, true);
    }

private:
    double m_Mtversioninfoseq{0.0};
    CString m_Version;
    // This is the one date in the row. It is stored as a CTime, so it can be compared in time
    // order, unlike the version texts around it.
    CTime m_Verrendate;
    CString m_Orkanver;
    CString m_Qrtsver;
    CString m_Rcswid;
    CString m_Gcswid;
    CString m_Mttype;
};
