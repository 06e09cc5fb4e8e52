// One row of SCMISSION (mission tasks).
#pragma once

#include "WvDB/WvTable.h"

// Stores one mission task as a start, an end, an identifier and a duration, and passes these to
// the statement code through Columns. The setters are independent of each other and check nothing,
// so a row can hold an end before its start or a duration that does not match the two times. Every
// column is writable.
class WvTableScmission : public WvTable {
    DECLARE_DYNAMIC(WvTableScmission)
public:
    WvTableScmission();
    WvTableScmission(double scmissionseq, CTime taskstarttime, CTime taskendtime, int taskid,
                     int taskduration);
    // Every member, read-only ones included, without text limits.
    explicit WvTableScmission(const WvTableScmission* other);
    ~WvTableScmission() override;

    int GetFieldCount() const override;
    CString GetFieldName(int index) const override;

    void SetScmissionseq(double value) { m_Scmissionseq = value; }
    double GetScmissionseq() const { return m_Scmissionseq; }
    CString GetScmissionseqFieldname() const { return "SCMISSION_SEQ"; }
    void SetTaskstarttime(CTime value) { m_Taskstarttime = value; }
    CTime GetTaskstarttime() const { return m_Taskstarttime; }
    CString GetTaskstarttimeFieldname() const { return "TASKSTART_TIME"; }
    void SetTaskendtime(CTime value) { m_Taskendtime = value; }
    CTime GetTaskendtime() const { return m_Taskendtime; }
    CString GetTaskendtimeFieldname() const { return "TASKEND_TIME"; }
    void SetTaskid(int value) { m_Taskid = value; }
    int GetTaskid() const { return m_Taskid; }
    CString GetTaskidFieldname() const { return "TASK_ID"; }
    // The duration is a stored value, not one worked out from the start and end times. A caller
    // that changes either time has to update this too.
    void SetTaskduration(int value) { m_Taskduration = value; }
    int GetTaskduration() const { return m_Taskduration; }
    CString GetTaskdurationFieldname() const { return "TASK_DURATION"; }

    // Calls visit(column name, member, writable) for every column in
    // order; the statements of the library read and write rows through it.
    template <class Row, class Visit>
    static void Columns(Row& row, Visit&& visit)
    {
        // With a const row the visitor can read but not assign, so code that fills a row from a
        // result has to pass a non-const one.
        visit("SCMISSION_SEQ", row.m_Scmissionseq, true);
        visit("TASKSTART_TIME", row.m_Taskstarttime, true);
        visit("TASKEND_TIME", row.m_Taskendtime, true);
        visit("TASK_ID", row.m_Taskid, true);
        visit("TASK_DURATION", row.m_Taskduration, true);
    }

private:
    double m_Scmissionseq{0.0};
    CTime m_Taskstarttime;
    CTime m_Taskendtime;
    int m_Taskid{0};
    int m_Taskduration{0};
};
