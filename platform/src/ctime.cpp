#include "platform/ctime.h"

#include <string>

namespace {

using TmConverter = struct tm* (*)(const time_t*, struct tm*);

CString formatTime(int64_t t, const char* pszFormat, TmConverter convert)
{
    struct tm fields{};
    time_t tt = static_cast<time_t>(t);
    if (pszFormat == nullptr || convert(&tt, &fields) == nullptr)
        return CString();
    // A leading blank makes every successful result non-empty, so a zero
    // return of strftime always means "buffer too small".
    std::string format = std::string(" ") + pszFormat;
    std::string buffer(128, '\0');
    for (;;) {
#pragma GCC diagnostic push
        // strftime formats take no arguments: a caller-supplied one is safe.
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        size_t n = strftime(buffer.data(), buffer.size(), format.c_str(), &fields);
#pragma GCC diagnostic pop
        if (n > 0)
            return CString(buffer.c_str() + 1, static_cast<int>(n - 1));
        if (buffer.size() > 64 * format.size() + 4096)
            return CString();
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
{
    struct tm fields{};
    fields.tm_year = nYear - 1900;
    fields.tm_mon = nMonth - 1;
    fields.tm_mday = nDay;
    fields.tm_hour = nHour;
    fields.tm_min = nMin;
    fields.tm_sec = nSec;
    fields.tm_isdst = nDST < 0 ? -1 : (nDST > 0 ? 1 : 0);
    int64_t t = mktime(&fields);
    // As the 64-bit mktime of Windows: -1 outside the epoch to kLastTime.
    m_time = (t < 0 || t > kLastTime) ? -1 : t;
}

CTime CTime::GetCurrentTime() { return CTime(static_cast<int64_t>(time(nullptr))); }

struct tm* CTime::GetLocalTm(struct tm* ptm) const
{
    time_t t = static_cast<time_t>(m_time);
    return ptm != nullptr ? localtime_r(&t, ptm) : nullptr;
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const
{
    time_t t = static_cast<time_t>(m_time);
    return ptm != nullptr ? gmtime_r(&t, ptm) : nullptr;
}

namespace {

struct tm localFields(int64_t t)
{
    struct tm fields{};
    time_t tt = static_cast<time_t>(t);
    localtime_r(&tt, &fields);
    return fields;
}

}  // namespace

int CTime::GetYear() const { return localFields(m_time).tm_year + 1900; }
int CTime::GetMonth() const { return localFields(m_time).tm_mon + 1; }
int CTime::GetDay() const { return localFields(m_time).tm_mday; }
int CTime::GetHour() const { return localFields(m_time).tm_hour; }
int CTime::GetMinute() const { return localFields(m_time).tm_min; }
int CTime::GetSecond() const { return localFields(m_time).tm_sec; }
int CTime::GetDayOfWeek() const { return localFields(m_time).tm_wday + 1; }

CString CTime::Format(const char* pszFormat) const { return formatTime(m_time, pszFormat, localtime_r); }

CString CTime::FormatGmt(const char* pszFormat) const { return formatTime(m_time, pszFormat, gmtime_r); }
