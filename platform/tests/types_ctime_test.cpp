#include "platform/ctime.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

struct Fields
{
    int year, month, day, hour, minute, second;
};

void expectFields(const CTime& t, const Fields& f, const std::string& what)
{
    EXPECT_EQ(t.GetYear(), f.year) << what;
    EXPECT_EQ(t.GetMonth(), f.month) << what;
    EXPECT_EQ(t.GetDay(), f.day) << what;
    EXPECT_EQ(t.GetHour(), f.hour) << what;
    EXPECT_EQ(t.GetMinute(), f.minute) << what;
    EXPECT_EQ(t.GetSecond(), f.second) << what;
}

TEST(CTimeTest, CalendarFieldsAreLocalTime)
{
    struct ZoneCase
    {
        const char* tz;
        Fields local;
        int64_t utcSeconds;  // the same instant, computed independently
    };
    // 2013-07-01 12:00:00 UTC is 1372680000.
    const ZoneCase cases[] = {
        {"UTC", {2013, 7, 1, 12, 0, 0}, 1372680000},
        {"Asia/Seoul", {2013, 7, 1, 21, 0, 0}, 1372680000},           // UTC+9, no DST
        {"Europe/Berlin", {2013, 7, 1, 14, 0, 0}, 1372680000},        // summer, UTC+2
        {"Europe/Berlin", {2013, 1, 15, 13, 0, 0}, 1358251200},       // winter, UTC+1
        {"America/New_York", {2013, 7, 1, 8, 0, 0}, 1372680000},      // UTC-4 in summer
    };
    for (const ZoneCase& c : cases) {
        talvtest::ScopedZone tz(c.tz);
        const Fields& f = c.local;
        CTime t(f.year, f.month, f.day, f.hour, f.minute, f.second);
        EXPECT_EQ(t.GetTime(), c.utcSeconds) << c.tz;
        expectFields(CTime(c.utcSeconds), f, c.tz);
    }
}

TEST(CTimeTest, DaylightSavingChoiceFollowsTheZoneRules)
{
    talvtest::ScopedZone tz("Europe/Berlin");
    // 2013-03-31 02:30 does not exist in Berlin (clocks jump 02:00 -> 03:00);
    // mktime with isdst = -1 moves it forward an hour.
    CTime gap(2013, 3, 31, 2, 30, 0);
    EXPECT_EQ(gap.GetHour(), 3);
    EXPECT_EQ(gap.GetMinute(), 30);
    // The day before and after the change are 23 hours apart at noon.
    CTime before(2013, 3, 30, 12, 0, 0), after(2013, 3, 31, 12, 0, 0);
    EXPECT_EQ((after - before).GetTotalHours(), 23);
    // An explicit standard-time flag in summer shifts the result by an hour.
    CTime summerAsWinter(2013, 7, 1, 12, 0, 0, 0);
    EXPECT_EQ(summerAsWinter.GetTime() - CTime(2013, 7, 1, 12, 0, 0).GetTime(), 3600);
}

TEST(CTimeTest, EpochNormalisationAndRange)
{
    talvtest::ScopedZone tz("Asia/Seoul");
    CTime epoch(0);
    EXPECT_EQ(epoch.GetTime(), 0);
    EXPECT_EQ(epoch.FormatGmt("%Y-%m-%d %H:%M:%S"), CString("1970-01-01 00:00:00"));
    EXPECT_EQ(epoch.Format("%Y-%m-%d %H:%M:%S"), CString("1970-01-01 09:00:00"));
    EXPECT_EQ(CTime().GetTime(), 0);

    // Out-of-range fields roll over as mktime does: day 32 of January.
    expectFields(CTime(2013, 1, 32, 1, 0, 0), {2013, 2, 1, 1, 0, 0}, "day 32");
    expectFields(CTime(2012, 13, 1, 0, 0, 0), {2013, 1, 1, 0, 0, 0}, "month 13");
    expectFields(CTime(2013, 2, 29, 0, 0, 0), {2013, 3, 1, 0, 0, 0}, "29 Feb 2013");

    // Outside the range of Windows' mktime the time is -1.
    EXPECT_EQ(CTime(1969, 12, 31, 0, 0, 0).GetTime(), -1);
    EXPECT_EQ(CTime(0, 0, 0, 0, 0, 0).GetTime(), -1);  // an unread date
    EXPECT_EQ(CTime(3001, 1, 2, 0, 0, 0).GetTime(), -1);
    EXPECT_EQ(CTime(1970, 1, 1, 9, 0, 0).GetTime(), 0);  // first valid second in Seoul
}

TEST(CTimeTest, FormatMatchesStrftime)
{
    talvtest::ScopedZone tz("Europe/Berlin");
    const CTime t(2013, 10, 27, 2, 30, 5);  // in the repeated hour of the autumn change
    struct tm local{};
    time_t tt = static_cast<time_t>(t.GetTime());
    localtime_r(&tt, &local);
    for (const char* format : {"%Y-%m-%d %H:%M:%S", "%Y%m%d.log", "_%Y%m%d%H%M%S", "%j", "%a %b %d %Z", "%%", ""}) {
        char expected[256];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"  // the formats are the literals above
        size_t n = strftime(expected, sizeof expected, format, &local);
#pragma GCC diagnostic pop
        EXPECT_EQ(std::string(t.Format(format)), std::string(expected, n)) << format;
    }
    EXPECT_EQ(t.GetDayOfWeek(), 1);  // Sunday

    // Results longer than any fixed buffer.
    std::string longFormat;
    for (int i = 0; i < 200; ++i)
        longFormat += "%Y-%m-%d ";
    EXPECT_EQ(t.Format(longFormat.c_str()).GetLength(), 200 * 11);
}

TEST(CTimeTest, SpanArithmetic)
{
    const CTimeSpan span(1, 2, 3, 4);
    EXPECT_EQ(span.GetTotalSeconds(), 93784);
    EXPECT_EQ(span.GetDays(), 1);
    EXPECT_EQ(span.GetHours(), 2);
    EXPECT_EQ(span.GetMinutes(), 3);
    EXPECT_EQ(span.GetSeconds(), 4);
    EXPECT_EQ(span.GetTotalMinutes(), 1563);

    CTime t(1000);
    t += span;
    EXPECT_EQ(t.GetTime(), 94784);
    EXPECT_EQ((t - CTime(1000)).GetTotalSeconds(), span.GetTotalSeconds());
    EXPECT_EQ((t - span).GetTime(), 1000);
    EXPECT_TRUE(CTime(5) < CTime(6));
    EXPECT_TRUE(CTimeSpan(-1) < CTimeSpan());
    EXPECT_EQ((span - CTimeSpan(0, 2, 3, 4)).GetDays(), 1);

    const CTime now = CTime::GetCurrentTime();
    EXPECT_LE(std::abs(now.GetTime() - static_cast<int64_t>(time(nullptr))), 1);
}

}  // namespace
