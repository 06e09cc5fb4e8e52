// The observation file reader, the hour matching of observation points and
// the SST/PAR day index.
#include "WvBatchProc/WvObserverData.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

struct ReadCase {
    const char* what;
    std::string text;
    std::vector<std::string> times;  // "%Y%m%d%H%M%S" of the records kept
};

TEST(ObservationFileTest, KeepsTimesInRangeAndWholeLines)
{
    // Pins the local zone, so the expected texts hold whatever zone the machine is set to.
    talvtest::ScopedZone utc("UTC");
    // The fields are year, month, day, hour, minute, latitude and longitude. An empty list means
    // that no line was kept; a bad line is dropped alone and reading goes on after it. With six
    // values, the line must not borrow a number from the next one, which still gives 05:00. The
    // zero byte is added as a string of its own, since a plain literal would end there.
    const std::vector<ReadCase> cases = {
        {"a valid line", "2011\t4\t1\t3\t0\t36.5\t127.25\n", {"20110401030000"}},
        {"no end of line after the last", "2011\t4\t1\t3\t40\t36.5\t127.25", {"20110401034000"}},
        {"CRLF ends", "2011\t4\t1\t3\t0\t36.5\t127.25\r\n2011\t4\t2\t3\t0\t36\t127\r\n",
         {"20110401030000", "20110402030000"}},
        {"month 13", "2011\t13\t1\t3\t0\t36.5\t127.25\n", {}},
        // Day 31 of a month of 30 days passes and becomes the first of the next.
        {"31 September", "2011\t9\t31\t3\t0\t36.5\t127.25\n", {"20111001030000"}},
        {"29 February of a leap year and of another", "2012\t2\t29\t0\t0\t1\t1\n2011\t2\t29\t0\t0\t1\t1\n",
         {"20120229000000", "20110301000000"}},
        {"day 32", "2011\t1\t32\t0\t0\t1\t1\n", {}},
        {"hour 24, minute 60", "2011\t4\t1\t24\t0\t1\t1\n2011\t4\t1\t1\t60\t1\t1\n", {}},
        {"year before 1900", "1899\t4\t1\t1\t0\t1\t1\n", {}},
        {"six values", "2011\t4\t1\t3\t0\t36.5\n2011\t4\t1\t5\t0\t36.5\t127\n", {"20110401050000"}},
        {"words and binary between good lines",
         std::string("2011\t4\t1\t3\t0\t1\t1\nyear\tmonth\n\x01\xff") + std::string(1, '\0') +
             "\t9\n\n2011\t4\t1\t4\t0\t1\t1\n",
         {"20110401030000", "20110401040000"}},
        {"no position on earth", "2011\t4\t1\t3\t0\tnan\t127\n2011\t4\t1\t3\t0\t91\t127\n", {}},
    };
    for (const ReadCase& c : cases) {
        std::vector<WvObserverData> records;
        ParseObservations(c.text, records);
        std::vector<std::string> times;
        for (const WvObserverData& r : records)
            times.push_back(r.GetTimeText().GetString());
        // Compares count and order too, so a record too many fails as well as a missing one.
        EXPECT_EQ(times, c.times) << c.what;
    }
}

class ObservationFileRead : public talvtest::TempFolderTest {};

TEST_F(ObservationFileRead, ReportsWhyNothingWasRead)
{
    talvtest::ScopedZone utc("UTC");
    talvtest::WriteText(Path("bad.txt"), "2011\t13\t1\t3\t0\t36.5\t127.25\n");
    // The second line is no record: the result of 1 below also shows that a bad line doesn't fail
    // the whole file.
    talvtest::WriteText(Path("good.txt"), "2011\t4\t1\t3\t0\t36.5\t127.25\nx\n");
    const std::string missing = Path("missing.txt");
    // All three failures return 0, so only the message tells them apart; on success it stays
    // empty.
    struct Case {
        std::string path;
        int result;
        std::string message;
    } cases[] = {
        {"", 0, "Observation file is empty."},
        {missing, 0, "Could not open file [file:" + missing + "] No such file or directory"},
        {Path("bad.txt"), 0, "There is no observational information."},
        {Path("good.txt"), 1, ""},
    };
    for (const Case& c : cases) {
        std::vector<WvObserverData> records;
        CString message;
        EXPECT_EQ(ReadObservationFile(c.path.c_str(), records, &message), c.result) << c.path;
        EXPECT_EQ(message.GetString(), c.message) << c.path;
    }
    std::vector<WvObserverData> records;
    // The message pointer may be null.
    ASSERT_EQ(ReadObservationFile(Path("good.txt").c_str(), records, nullptr), 1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FLOAT_EQ(static_cast<float>(records[0].lat), 36.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(records[0].lon), 127.25f);
}

// A point takes the files whose first scan time falls in its local hour.
TEST(ObservationHourTest, SameLocalHourOfTheSameDayOnly)
{
    talvtest::ScopedZone zone("Asia/Seoul");
    // The clock hour decides, not the distance: 03:40 and 03:05 are 35 minutes apart and match,
    // while 03:40 and 04:00 are only 20 minutes apart and don't. The rows that keep the hour but
    // change the day, month or year show that the whole date counts too.
    struct Case {
        CTime point, scan;
        bool same;
    } cases[] = {
        {CTime(2011, 4, 1, 3, 40, 0), CTime(2011, 4, 1, 3, 5, 0), true},
        {CTime(2011, 4, 1, 3, 40, 0), CTime(2011, 4, 1, 4, 0, 0), false},
        {CTime(2011, 4, 1, 3, 40, 0), CTime(2011, 4, 1, 3, 59, 59), true},
        {CTime(2011, 4, 1, 3, 40, 0), CTime(2011, 4, 1, 2, 59, 59), false},
        {CTime(2011, 4, 1, 3, 40, 0), CTime(2011, 4, 2, 3, 5, 0), false},
        {CTime(2011, 4, 1, 3, 40, 0), CTime(2011, 5, 1, 3, 5, 0), false},
        {CTime(2011, 4, 1, 3, 40, 0), CTime(2012, 4, 1, 3, 5, 0), false},
        {CTime(2011, 4, 1, 1, 0, 0), CTime(2011, 4, 1, 1, 16, 0), true},
        {CTime(2011, 4, 1, 2, 0, 0), CTime(2011, 4, 1, 3, 5, 0), false},
        {CTime(2011, 4, 1, 3, 0, 0), CTime(2011, 4, 1, 3, 0, 0), true},
    };
    for (const Case& c : cases) {
        WvObserverData point;
        point.time = c.point;
        EXPECT_EQ(point.IsSameHour(c.scan), c.same ? 1 : 0)
            << c.point.Format("%d %H:%M").GetString() << " " << c.scan.Format("%Y-%m-%d %H:%M:%S").GetString();
    }
    // The text gives local time; the same moment in UTC would read 20110331184000.
    WvObserverData point;
    point.time = CTime(2011, 4, 1, 3, 40, 0);
    EXPECT_EQ(std::string(point.GetTimeText().GetString()), "20110401034000");
}

class DayIndexTest : public talvtest::TempFolderTest {};

// The key is the eight digits after the prefix, so SST_20110402_v2.he5 is filed under 20110402 and
// its tail is ignored. Files with another prefix are passed over, and the result is the number of
// days found.
TEST_F(DayIndexTest, KeysAreTheDaysAfterThePrefix)
{
    for (const char* name : {"SST_20110401.he5", "SST_20110402_v2.he5", "PAR_20110401.he5", "readme.txt"})
        talvtest::WriteText(Path(name), "x");
    std::map<CString, CString> sst, par;
    EXPECT_EQ(WvBatchBuildDayIndex(Dir().string().c_str(), "SST_", sst), 2);
    EXPECT_EQ(WvBatchBuildDayIndex(Dir().string().c_str(), "PAR_", par), 1);
    // A missing key would be inserted here with an empty path, so it shows as a mismatch rather
    // than a crash.
    EXPECT_EQ(std::string(sst["20110402"].GetString()), Path("SST_20110402_v2.he5"));
    EXPECT_EQ(std::string(par["20110401"].GetString()), Path("PAR_20110401.he5"));
    std::map<CString, CString> none;
    // A folder that doesn't exist counts as one without files.
    EXPECT_EQ(WvBatchBuildDayIndex(Path("nothing").c_str(), "SST_", none), 0);
}

}  // namespace
