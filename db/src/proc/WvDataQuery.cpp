/*
 * Keeps the running frequency range and last time of the STTM rows, and the time window for STQRTS
 * queries.
 */
#include "WvDB/WvDataQuery.h"

#include <algorithm>

CTime WvDataSttm::GetLastTime()
{
    // WvProcSttm takes the zero time as a sign that no rows are held yet.
    if (m_list.IsEmpty())
        return CTime(0);
    return m_list.GetTail()->GetTmtime();
}

int WvDataSttm::GetMin()
{
    // INT_MAX means not yet known; with an empty list it stays so and is returned.
    if (m_nMin == INT_MAX)
        CalcMinMax();
    return m_nMin;
}

int WvDataSttm::GetMax()
{
    if (m_nMax == INT_MIN)
        CalcMinMax();
    return m_nMax;
}

void WvDataSttm::AddData(const WvTableSttm* row)
{
    WvDataRows::AddData(row);
    m_nMin = std::min(m_nMin, row->GetTmfreq());
    m_nMax = std::max(m_nMax, row->GetTmfreq());
}

void WvDataSttm::RemoveAll()
{
    WvDataRows::RemoveAll();
    m_nMin = INT_MAX;
    m_nMax = INT_MIN;
}

// Returns 0 and leaves both limits alone when there are no rows. Frequencies 5, 3, 9 give 3 and 9.
int WvDataSttm::CalcMinMax()
{
    if (m_list.IsEmpty())
        return 0;
    m_nMin = INT_MAX;
    m_nMax = INT_MIN;
    for (POSITION pos = m_list.GetHeadPosition(); pos != nullptr;) {
        const int f = m_list.GetNext(pos)->GetTmfreq();
        m_nMin = std::min(m_nMin, f);
        m_nMax = std::max(m_nMax, f);
    }
    return 1;
}

void WvDataStqrts::SetData(CTime from, CTime to)
{
    m_timeFrom = from;
    m_timeTo = to;
    // Whole hours only: a span of 2 h 59 min gives 2.
    m_nHour = static_cast<int>((to - from).GetTotalHours());
}

void WvDataStqrts::SetData(int hours)
{
    m_nHour = hours;
    m_timeTo = CTime::GetCurrentTime();
    m_timeFrom = m_timeTo - CTimeSpan(0, hours, 0, 0);
}
