// Work-log rows of LOGTALV: the query parameters of a select (a time range
// and a status) or the rows to insert, and the rows themselves. The holder
// owns copies of its rows.
#pragma once

#include "WvDB/WvTableLogtalv.h"

#include "platform/afx.h"

class WvDataLogtalv : public CObject {
    DECLARE_DYNAMIC(WvDataLogtalv)
public:
    enum { MODE_INSERT = 0, MODE_SELECT = 1 };

    WvDataLogtalv();
    ~WvDataLogtalv() override;
    WvDataLogtalv(const WvDataLogtalv&) = delete;
    WvDataLogtalv& operator=(const WvDataLogtalv&) = delete;

    // Select mode: rows with LOG_TIME between from and to (both set, that
    // is not 0) and, with a status, LOG_DONE equal to it.
    void SetData(CTime from, CTime to, CString status);
    // Insert mode; appends one row.
    void SetData(CTime time, CString machine, CString module, CString done, CString message);
    // Appends one row; the mode stays.
    void AddData(double key, CTime time, CString machine, CString module, CString done, CString message);
    // Appends a copy of the row.
    void AddData(const WvTableLogtalv* row);

    // Null outside 0 .. count - 1.
    WvTableLogtalv* GetData(int index);
    int GetDataCount() const { return static_cast<int>(m_list.GetCount()); }
    void RemoveAll();
    // Deletes the first count rows.
    void RemoveHead(int count);

    CTime GetTimeFrom() const { return m_timeFrom; }
    CTime GetTimeTo() const { return m_timeTo; }
    CString GetStatus() const { return m_strStatus; }
    int GetMode() const { return m_nMode; }

private:
    CTypedPtrList<CPtrList, WvTableLogtalv*> m_list{10};
    CTime m_timeFrom{0};
    CTime m_timeTo{0};
    CString m_strStatus;
    int m_nMode = MODE_INSERT;
};
