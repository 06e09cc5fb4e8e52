// The query holders of the telemetry, QRTS status, mission, user product
// and archived product tables: the parameters of a query and the rows it
// found. A CTime of 0 means a time that is not set.
#pragma once

#include "WvDB/WvDataRows.h"
#include "WvDB/WvTableMtdata.h"
#include "WvDB/WvTableMtdatauser.h"
#include "WvDB/WvTableScmission.h"
#include "WvDB/WvTableStqrts.h"
#include "WvDB/WvTableSttm.h"

#include <climits>

// Telemetry values of one signal code: the last hours, or once rows are
// held, only rows after the last one.
class WvDataSttm : public WvDataRows<WvTableSttm> {
public:
    void SetData(int hours, int signal)
    {
        m_nHour = hours;
        m_nSignal = signal;
    }
    int GetHour() const { return m_nHour; }
    int GetSignal() const { return m_nSignal; }
    // TM_TIME of the last row; 0 without rows.
    CTime GetLastTime();
    // Smallest and largest TM_FREQ; INT_MAX and INT_MIN without rows.
    int GetMin();
    int GetMax();
    void AddData(const WvTableSttm* row) override;
    void RemoveAll() override;

protected:
    // 0 without rows.
    int CalcMinMax();

private:
    int m_nHour = 24;
    int m_nSignal = 1;
    int m_nMin = INT_MAX;
    int m_nMax = INT_MIN;
};

// QRTS status counters of imagings started between two times.
class WvDataStqrts : public WvDataRows<WvTableStqrts> {
public:
    // Hours = the whole hours between the two times.
    void SetData(CTime from, CTime to);
    // The last hours up to now.
    void SetData(int hours);
    int GetHour() const { return m_nHour; }
    void GetData(CTime& from, CTime& to) const
    {
        from = m_timeFrom;
        to = m_timeTo;
    }
    using WvDataRows::GetData;

private:
    int m_nHour = 1;
    CTime m_timeFrom{0};
    CTime m_timeTo{0};
};

// A time range; both times set, or no condition.
template <class Row>
class WvDataTimeRange : public WvDataRows<Row> {
public:
    CTime GetTimeFrom() const { return m_timeFrom; }
    CTime GetTimeTo() const { return m_timeTo; }

protected:
    CTime m_timeFrom{0};
    CTime m_timeTo{0};
};

class WvDataScmission : public WvDataTimeRange<WvTableScmission> {
public:
    void SetData(CTime from, CTime to)
    {
        m_timeFrom = from;
        m_timeTo = to;
    }
};

// A time range and a data type (of the data-type table; 0 or below: all).
template <class Row>
class WvDataTypedRange : public WvDataTimeRange<Row> {
public:
    void SetData(CTime from, CTime to, int type)
    {
        this->m_timeFrom = from;
        this->m_timeTo = to;
        m_nDataType = type;
    }
    int GetDataType() const { return m_nDataType; }

private:
    int m_nDataType = 0;
};

// The data type is not used for user products: their table has no type
// number.
class WvDataMtdatauser : public WvDataTypedRange<WvTableMtdatauser> {};
class WvDataMtdata : public WvDataTypedRange<WvTableMtdata> {};
