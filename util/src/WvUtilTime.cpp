// Time values and their text forms.
#include "WvUtil/WvUtil.h"

#include <ctime>

namespace {

// English month abbreviations whatever the process locale, which a GUI
// program sets from the user's environment.
constexpr const char* kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

}  // namespace

CString WvUtil::GetTALVTimeString(const CTime& time)
{
    struct tm t;
    time.GetLocalTm(&t);
    CString text;
    text.Format("%02d-%s-%d %02d:%02d:%02d.000", t.tm_mday, kMonths[t.tm_mon],
                t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

CString WvUtil::GetTimeString(const CTime& time)
{
    struct tm t;
    time.GetLocalTm(&t);
    CString text;
    text.Format("%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

CTime WvUtil::GetCurrentTimeUTC(CString* text)
{
    const time_t now = ::time(nullptr);
    struct tm utc;
    ::gmtime_r(&now, &utc);
    const CTime time(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
                     utc.tm_sec);
    if (text)
        *text = GetTALVTimeString(time);
    return time;
}

CTime WvUtil::MakeTime(int year, int dayOfYear, int seconds)
{
    return CTime(year, 1, 1, 0, 0, 0) + CTimeSpan(dayOfYear - 1, 0, 0, seconds);
}

// Each field in its range; the day up to 31 in any month, so that a time
// built from 31 April is 1 May, as the observation files expect.
int WvUtil::IsValidTime(int year, int month, int day, int hour, int minute, int second)
{
    return year >= 1900 && month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour >= 0 && hour <= 23 &&
           minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}
