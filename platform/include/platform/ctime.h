// CTime and CTimeSpan with MFC semantics: a CTime is seconds since the epoch
// (64-bit), its calendar fields are local time (TZ), CTime(0) is the epoch,
// Format uses strftime codes.
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/cstring.h"
#include "platform/wintypes.h"

class CTimeSpan
{
public:
    constexpr CTimeSpan() = default;
    constexpr CTimeSpan(int64_t seconds) : m_span(seconds) {}
    constexpr CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
        : m_span(((static_cast<int64_t>(lDays) * 24 + nHours) * 60 + nMins) * 60 + nSecs)
    {
    }

    constexpr int64_t GetTimeSpan() const { return m_span; }
    constexpr int64_t GetDays() const { return m_span / 86400; }
    constexpr int64_t GetTotalHours() const { return m_span / 3600; }
    constexpr int64_t GetTotalMinutes() const { return m_span / 60; }
    constexpr int64_t GetTotalSeconds() const { return m_span; }
    // Components within their unit (the remainder after the larger units).
    constexpr LONG GetHours() const { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
    constexpr LONG GetMinutes() const { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
    constexpr LONG GetSeconds() const { return static_cast<LONG>(GetTotalSeconds() - GetTotalMinutes() * 60); }

    constexpr CTimeSpan operator+(CTimeSpan s) const { return CTimeSpan(m_span + s.m_span); }
    constexpr CTimeSpan operator-(CTimeSpan s) const { return CTimeSpan(m_span - s.m_span); }
    constexpr CTimeSpan& operator+=(CTimeSpan s)
    {
        m_span += s.m_span;
        return *this;
    }
    constexpr CTimeSpan& operator-=(CTimeSpan s)
    {
        m_span -= s.m_span;
        return *this;
    }
    constexpr auto operator<=>(const CTimeSpan&) const = default;

private:
    int64_t m_span = 0;
};

class CTime
{
public:
    // The last second a time can hold: 3000-12-31 23:59:59 UTC.
    static constexpr int64_t kLastTime = 32535215999;

    constexpr CTime() = default;
    constexpr CTime(int64_t time) : m_time(time) {}
    // Calendar fields in local time; nDST < 0 lets the zone rules decide
    // whether daylight saving applies. Out-of-range fields are normalised as
    // mktime does (month 13 is January of the next year). As on Windows, a
    // time before the epoch or after 3000-12-31 23:59:59 UTC
    // gives -1.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);

    static CTime GetCurrentTime();

    constexpr int64_t GetTime() const { return m_time; }

    // Fields of the local time (TZ); GetDayOfWeek gives 1 for Sunday.
    struct tm* GetLocalTm(struct tm* ptm) const;
    struct tm* GetGmtTm(struct tm* ptm) const;
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;

    // strftime over the local time (Format) or UTC (FormatGmt).
    CString Format(const char* pszFormat) const;
    CString FormatGmt(const char* pszFormat) const;

    constexpr CTime operator+(CTimeSpan s) const { return CTime(m_time + s.GetTimeSpan()); }
    constexpr CTime operator-(CTimeSpan s) const { return CTime(m_time - s.GetTimeSpan()); }
    constexpr CTimeSpan operator-(CTime t) const { return CTimeSpan(m_time - t.m_time); }
    constexpr CTime& operator+=(CTimeSpan s)
    {
        m_time += s.GetTimeSpan();
        return *this;
    }
    constexpr CTime& operator-=(CTimeSpan s)
    {
        m_time -= s.GetTimeSpan();
        return *this;
    }
    constexpr auto operator<=>(const CTime&) const = default;

private:
    int64_t m_time = 0;
};
