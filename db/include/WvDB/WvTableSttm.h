// One row of STTM (telemetry values).
#pragma once

#include "WvDB/WvTable.h"

class WvTableSttm : public WvTable {
    DECLARE_DYNAMIC(WvTableSttm)
public:
    WvTableSttm();
    WvTableSttm(double sttmseq, CTime tmtime, int tmcd, int tmfreq);
    // Every member, read-only ones included, without text limits.
    explicit WvTableSttm(const WvTableSttm* other);
    ~WvTableSttm() override;

    int GetFieldCount() const override;
    CString GetFieldName(int index) const override;

    void SetSttmseq(double value) { m_Sttmseq = value; }
    double GetSttmseq() const { return m_Sttmseq; }
    CString GetSttmseqFieldname() const { return "STTM_SEQ"; }
    void SetTmtime(CTime value) { m_Tmtime = value; }
    CTime GetTmtime() const { return m_Tmtime; }
    CString GetTmtimFieldname() const { return "TM_TIME"; }
    void SetTmcd(int value) { m_Tmcd = value; }
    int GetTmcd() const { return m_Tmcd; }
    CString GetTmcdFieldname() const { return "TM_CD"; }
    void SetTmfreq(int value) { m_Tmfreq = value; }
    int GetTmfreq() const { return m_Tmfreq; }
    CString GetTmfreqFieldname() const { return "TM_FREQ"; }

    // Calls visit(column name, member, writable) for every column in
    // order; the statements of the library read and write rows through it.
    template <class Row, class Visit>
    static void Columns(Row& row, Visit&& visit)
    {
        visit("STTM_SEQ", row.m_Sttmseq, true);
        visit("TM_TIME", row.m_Tmtime, true);
        visit("TM_CD", row.m_Tmcd, true);
        visit("TM_FREQ", row.m_Tmfreq, true);
    }

private:
    double m_Sttmseq{0.0};
    CTime m_Tmtime;
    int m_Tmcd{0};
    int m_Tmfreq{0};
};
