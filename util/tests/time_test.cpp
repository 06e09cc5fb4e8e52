// Time values and their text forms, checked against date(1).
#include "WvUtil/WvUtil.h"
#include "WvUtil/WvProcTime.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <string>

using talvtest::Shell;

namespace {

std::string Date(const char* zone, int64_t t, const char* format)
{
    return Shell(std::string("LC_ALL=C TZ=") + zone + " date -d @" + std::to_string(t) + " +'" +
                 format + "'");
}

std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

TEST(TimeText, MatchesDateInSeveralZones)
{
    const int64_t times[] = {0, 1368074376, 951782400, 1704067199, 2147483647, 4102444800};
    const char* zones[] = {"UTC", "Asia/Seoul", "America/New_York", "Europe/London"};
    for (const char* zone : zones) {
        talvtest::ScopedZone guard(zone);
        for (int64_t t : times) {
            SCOPED_TRACE(std::string(zone) + " " + std::to_string(t));
            const CTime time(t);
            EXPECT_EQ(WvUtil::GetTALVTimeString(time).str(),
                      Upper(Date(zone, t, "%d-%b-%Y %H:%M:%S.000")));
            EXPECT_EQ(WvUtil::GetTimeString(time).str(), Date(zone, t, "%Y-%m-%d %H:%M:%S"));
        }
    }
}

TEST(TimeText, ExampleOfTheSystem)
{
    const CTime t(2013, 5, 9, 4, 39, 36);
    EXPECT_STREQ(WvUtil::GetTALVTimeString(t), "09-MAY-2013 04:39:36.000");
    EXPECT_STREQ(WvUtil::GetTimeString(t), "2013-05-09 04:39:36");
}

TEST(MakeTime, DayOfYearAndSecondsAgainstDate)
{
    talvtest::ScopedZone guard("Asia/Seoul");
    struct Case {
        int year, doy, seconds;
    } cases[] = {{2013, 32, 3600}, {2013, 1, 0}, {2012, 366, 86399}, {2000, 60, 45296},
                 {2024, 200, 0}};
    for (const Case& c : cases) {
        const std::string expected =
            Shell("TZ=Asia/Seoul date -d '" + std::to_string(c.year) + "-01-01 00:00:00 " +
                  std::to_string(c.doy - 1) + " days " + std::to_string(c.seconds) +
                  " seconds' +%s");
        EXPECT_EQ(WvUtil::MakeTime(c.year, c.doy, c.seconds).GetTime(), std::stoll(expected))
            << c.year << " " << c.doy << " " << c.seconds;
    }
    const CTime t = WvUtil::MakeTime(2013, 32, 3600);
    EXPECT_EQ(t, CTime(2013, 2, 1, 1, 0, 0));
}

// Each field in its range; the day is 1 to 31 whatever the month.
TEST(IsValidTime, FieldRanges)
{
    struct Case {
        int y, mo, d, h, mi, s, ok;
    } cases[] = {
        {2013, 5, 9, 4, 39, 36, 1},   {2013, 2, 31, 0, 0, 0, 1},  {2013, 2, 29, 0, 0, 0, 1},
        {2013, 4, 31, 0, 0, 0, 1},    {2013, 2, 32, 0, 0, 0, 0},  {2013, 12, 31, 23, 59, 59, 1},
        {1899, 12, 31, 0, 0, 0, 0},   {1899, 1, 1, 0, 0, 0, 0},   {1900, 1, 1, 0, 0, 0, 1},
        {2013, 0, 1, 0, 0, 0, 0},     {2013, 13, 1, 0, 0, 0, 0},  {2013, 1, 0, 0, 0, 0, 0},
        {2013, 1, 1, 24, 0, 0, 0},    {2013, 1, 1, 0, 60, 0, 0},  {2013, 1, 1, 0, 0, 60, 0},
        {2013, 1, 1, -1, 0, 0, 0},    {2013, 1, 1, 0, -1, 0, 0},  {2013, 1, 1, 0, 0, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WvUtil::IsValidTime(c.y, c.mo, c.d, c.h, c.mi, c.s), c.ok)
            << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi << ":" << c.s;
}

TEST(CurrentTimeUTC, LocalFieldsShowTheUTCClock)
{
    talvtest::ScopedZone guard("Asia/Seoul");
    CString text;
    // The bounds come from the clock the helper reads: time() may lag the
    // finer clock of date(1) by a tick, so a bound from date could fall in
    // the next second while the helper still reads the last one.
    const time_t before = ::time(nullptr);
    const CTime t = WvUtil::GetCurrentTimeUTC(&text);
    const time_t after = ::time(nullptr);
    // Shown in the local zone, the value reads as the UTC clock.
    const std::string lo = Date("UTC", before, "%Y-%m-%d %H:%M:%S");
    const std::string hi = Date("UTC", after, "%Y-%m-%d %H:%M:%S");
    const std::string got = WvUtil::GetTimeString(t).str();
    EXPECT_LE(lo, got);
    EXPECT_GE(hi, got);
    EXPECT_EQ(text, WvUtil::GetTALVTimeString(t));
}

TEST(ProcTime, TimesTextsAndElapsedSeconds)
{
    const WvProcTime local(0);
    EXPECT_STREQ(local.GetElapsedSecondString(), "0");

    WvProcTime run;
    run.SetStartTime(CTime(2013, 5, 9, 4, 39, 36));
    run.SetEndTime(CTime(2013, 5, 9, 4, 41, 6));
    EXPECT_STREQ(run.GetStartTimeString(), "09-MAY-2013 04:39:36.000");
    EXPECT_STREQ(run.GetEndTimeString(), "09-MAY-2013 04:41:06.000");
    EXPECT_STREQ(run.GetElapsedSecondString(), "90");

    WvProcTime copy(0);
    copy = run;
    copy.SetStartTime(CTime(2013, 5, 9, 4, 42, 0));
    EXPECT_STREQ(copy.GetElapsedSecondString(), "-54");

    // Built for UTC, both times read as the UTC clock.
    talvtest::ScopedZone guard("Asia/Seoul");
    const WvProcTime utc(1);
    const int64_t offset = utc.GetStartTime().GetTime() - CTime::GetCurrentTime().GetTime();
    EXPECT_NEAR(static_cast<double>(offset), -9 * 3600.0, 5.0);
}

}  // namespace
