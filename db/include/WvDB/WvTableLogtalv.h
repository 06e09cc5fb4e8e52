// One row of LOGTALV (work-log lines of the system).
#pragma once

#include "WvDB/WvTable.h"

class WvTableLogtalv : public WvTable {
    DECLARE_DYNAMIC(WvTableLogtalv)
public:
    WvTableLogtalv();
    WvTableLogtalv(double logtalvseq, CTime logtime, const CString& logmachine,
                   const CString& logmodule, const CString& logdone, const CString& logmsg);
    // Every member, read-only ones included, without text limits.
    explicit WvTableLogtalv(const WvTableLogtalv* other);
    ~WvTableLogtalv() override;

    int GetFieldCount() const override;
    CString GetFieldName(int index) const override;

    void SetLogtalvseq(double value) { m_Logtalvseq = value; }
    double GetLogtalvseq() const { return m_Logtalvseq; }
    CString GetLogtalvseqFieldname() const { return "LOGTALV_SEQ"; }
    void SetLogtime(CTime value) { m_Logtime = value; }
    CTime GetLogtime() const { return m_Logtime; }
    CString GetLogtimeFieldname() const { return "LOG_TIME"; }
    // Cut to 16 characters; an empty name is stored as "Unknown".
    void SetLogmachine(const CString& value);
    CString GetLogmachine() const { return m_Logmachine; }
    CString GetLogmachineFieldname() const { return "LOG_MACHINE"; }
    void SetLogmodule(const CString& value) { m_Logmodule = Limit(value, 1); }
    CString GetLogmodule() const { return m_Logmodule; }
    CString GetLogmoduleFieldname() const { return "LOG_MODULE"; }
    void SetLogdone(const CString& value) { m_Logdone = Limit(value, 1); }
    CString GetLogdone() const { return m_Logdone; }
    CString GetLogdoneFieldname() const { return "LOG_DONE"; }
    void SetLogmsg(const CString& value) { m_Logmsg = Limit(value, 1000); }
    CString GetLogmsg() const { return m_Logmsg; }
    CString GetLogmsgFieldname() const { return "LOG_MSG"; }

    // Calls visit(column name, member, writable) for every column in
    // order; the statements of the library read and write rows through it.
    template <class Row, class Visit>
    static void Columns(Row& row, Visit&& visit)
    {
        visit("LOGTALV_SEQ", row.m_Logtalvseq, true);
        visit("LOG_TIME", row.m_Logtime, true);
        visit("LOG_MACHINE", row.m_Logmachine, true);
        visit("LOG_MODULE", row.m_Logmodule, true);
        visit("LOG_DONE", row.m_Logdone, true);
        visit("LOG_MSG", row.m_Logmsg, true);
    }

private:
    double m_Logtalvseq{0.0};
    CTime m_Logtime;
    CString m_Logmachine;
    CString m_Logmodule;
    CString m_Logdone;
    CString m_Logmsg;
};
