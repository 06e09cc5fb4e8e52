// The generator's level-3 batch run (WvL2Generator -L3BAT as a subprocess)
// over a synthetic day whose hours are not all sound: an hour of another
// day, or one whose own scan time is not the time of its name, fails the
// daily composite with its reason; an hour whose mask cannot be read is
// skipped, and the run, which succeeds all the same, names it with its
// reason in its log and its last line.
#include "TalvTest/TestSupport.h"
#include "level3/HourlyFiles.h"

#include "WvDataSet/WvProductIds.h"
#include "WvParm/WvDataScheduleL3.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The run's last line without its time.
std::string Outcome(const std::string& text)
{
    const std::string trimmed = text.substr(0, text.find_last_not_of('\n') + 1);
    return trimmed.substr(trimmed.find_last_of("\t\n") + 1);
}

class DailyBatchRun : public talvtest::TempFolderTest {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new talvtest::TempFolder("talv-daily-");
        // The machine readied as the README says, its land mask from a scene
        // of the window; the day's SST and PAR grids.
        const std::vector<std::vector<std::string>> steps = {
            {MAKE_SYNTHETIC_L1B, "--out", s_dir->File("scene"), "--aux", s_dir->File("aux"), "--start", "2300",
             "2900", "--size", "48", "40"},
            {MAKE_GENERATOR_SETUP, "--aux", s_dir->File("aux"), "--config", s_dir->File("config"), "--log",
             s_dir->File("log")},
            {MAKE_SYNTHETIC_GRIDS, "--out", s_dir->Path(), "--size", "2348", "2940"},
        };
        for (const auto& step : steps) {
            int status = -1;
            const std::string text = talvtest::RunProgram(step, &status);
            ASSERT_EQ(status, 0) << step[0] << "\n" << text;
        }
        WvDataScheduleL3 schedule(s_dir->File("daily.ini").c_str(), 1);
        ASSERT_TRUE(schedule.InitSchedule());
        ASSERT_TRUE(schedule.WriteParameters());
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    // Standard output and error together, as a user sees them.
    std::string Generate(const std::vector<std::string>& hours, const std::string& out, int* status)
    {
        std::vector<std::string> args{"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "sh", "-c",
                                      "exec \"$0\" \"$@\" 2>&1", WV_L2GENERATOR, "-L3BAT",
                                      s_dir->File("SST_20071018.he5"), s_dir->File("PAR_20071018.he5"), out,
                                      s_dir->File("daily.ini")};
        args.insert(args.end(), hours.begin(), hours.end());
        return talvtest::RunProgram(args, status);
    }

    static std::vector<std::string> Hours()
    {
        std::vector<std::string> paths;
        for (const hourly::Hour& hour : hourly::Day())
            paths.push_back(hour.l2a);
        return paths;
    }

    static talvtest::TempFolder* s_dir;
};

talvtest::TempFolder* DailyBatchRun::s_dir = nullptr;

TEST_F(DailyBatchRun, AnHourNotOfTheDayFailsTheRunWithItsReason)
{
    const std::string renamed = Path("TRUTH_L2A_GA_20071018070000.he5");
    fs::copy_file(Hours()[3], renamed);
    const struct {
        std::string eighth;
        std::string refusal;
    } cases[] = {
        {renamed, "is named for 2007-10-18 07:00 but was scanned at 2007-10-18 03:00"},
        {hourly::Make(Path("next"), 7, hourly::kX, hourly::kY, "20071019").l2a,
         "is of 2007-10-19, not of the L3 day 2007-10-18"},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.eighth);
        std::vector<std::string> hours = Hours();
        hours[7] = c.eighth;
        const std::string out = Path("out" + std::to_string(run++));
        fs::create_directories(out);
        int status = -1;
        const std::string text = Generate(hours, out, &status);
        EXPECT_NE(status, 0) << text;
        EXPECT_NE(text.find("Hourly L2A DataSet 8/8 " + c.refusal + " -> " + c.eighth), std::string::npos) << text;
        EXPECT_EQ(Outcome(text).rfind("Run failed: [L3 DC] failed", 0), 0u) << text;
        EXPECT_TRUE(fs::is_empty(out)) << text;
    }
}

TEST_F(DailyBatchRun, AnHourWithoutItsMaskIsSkippedAndNamed)
{
    std::vector<std::string> hours = Hours();
    hours[3] = hourly::CopyWithout(hours[3], WvProductId::L2A_MASK, Path("ARDE_VEXA_L2A_GA_20071018030000.he5"));
    ASSERT_FALSE(hours[3].empty());
    const std::string out = Path("out");
    fs::create_directories(out);
    int status = -1;
    const std::string text = Generate(hours, out, &status);
    EXPECT_EQ(status, 0) << text;
    const std::string skipped = "hour 03 skipped: its mask cannot be read: ";
    const std::string last = Outcome(text);
    EXPECT_EQ(last.rfind("Run succeeded; " + skipped + hours[3] + " holds no mask; the products are in " + out, 0),
              0u)
        << text;
    // The log names it too, where the step met it.
    EXPECT_NE(text.find("L2A_MASK -> " + skipped), std::string::npos) << text;
    EXPECT_TRUE(fs::exists(out + "/ARDE_VEXA_L3_GA_20071018000000.he5")) << text;
}

}  // namespace
