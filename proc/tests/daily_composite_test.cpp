// The daily composite step over eight synthetic hourly level-2A files: the
// seven L3 products and the daily mask in L3 and L3P equal a NumPy
// composite of the hourly files read with h5py; hourly files off the L3
// window are refused, the day is still initialised and finalised, and the
// step fails; an hour whose product cannot be read is left out of that
// product only; products that cannot be written fail the step and are
// named with the reason.
#include "WvProc/WvProcL2Daily.h"

#include "TalvTest/FileGivenAgain.h"
#include "TalvTest/RecordingOwner.h"
#include "TalvTest/TestSupport.h"
#include "level3/HourlyFiles.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <ctime>

namespace {

using namespace WvProductId;

// L2A id, L3 id of the step's rows, in order.
constexpr int kRows[7][2] = {{L2A_NLW + 3, L3_NLW_4}, {L2A_CHL, L3_CHL}, {L2A_CDOM, L3_CDOM}, {L2A_TSS, L3_TSS},
                             {L2A_KD, L3_KD},          {L2A_RI, L3_RI},   {L2A_VIS, L3_VIS}};

struct DayRun {
    std::vector<Notice> notices;
    int created = 0;
    std::vector<std::string> skipped;  // the step's skipped hours
};

class DailyComposite : public talvtest::TempFolderTest {
protected:
    // The day's L3 file, named for the day of the hours as a run names it.
    std::string L3File() const { return Path("ARDE_VEXA_L3_GA_20071018000000.he5"); }

    // Runs the step over the hourly L2A files into new L3 and L3P files,
    // or into an L3 file that was made before and opened read-only.
    DayRun Run(const std::vector<std::string>& hours, int mode, bool readOnlyL3 = false)
    {
        std::vector<std::unique_ptr<WvDataSetL2>> sets;
        WvProcL2Daily::HourlyList list;
        for (const std::string& path : hours) {
            sets.push_back(std::make_unique<WvDataSetL2>(3, ""));
            EXPECT_TRUE(sets.back()->OpenDataSet(path.c_str(), SUBTYPE_L2A)) << path;
            list.AddTail(sets.back().get());
        }
        std::vector<int> l3Ids;
        for (int id = L3_CDOM; id <= L3_MASK; ++id)
            l3Ids.push_back(id);
        const int l3pIds[] = {L3P_SST, L3P_PAR, L3P_DL, L3P_MASK};
        WvDataSetL2 made(1, ""), l3p(1, "");
        made.SetFileName(L3File().c_str());
        l3p.SetFileName(Path("L3P.he5").c_str());
        EXPECT_TRUE(made.CreateDataSet(SUBTYPE_L3, static_cast<int>(l3Ids.size()), l3Ids.data(), hourly::kX, hourly::kY,
                                       hourly::kWidth, hourly::kHeight, nullptr, nullptr, nullptr));
        WvDataSetL2 readOnly(3, "");
        if (readOnlyL3) {
            EXPECT_TRUE(made.CloseFile());
            EXPECT_TRUE(readOnly.OpenDataSet(L3File().c_str(), SUBTYPE_L3));
        }
        WvDataSetL2& l3 = readOnlyL3 ? readOnly : made;
        EXPECT_TRUE(l3p.CreateDataSet(SUBTYPE_L3P, 4, l3pIds, hourly::kX, hourly::kY, hourly::kWidth, hourly::kHeight,
                                      nullptr, nullptr, nullptr));
        tagWvParmWork work;
        work.processMode = mode;
        std::fill(std::begin(work.productSave), std::end(work.productSave), 1);
        RecordingOwner owner;
        DayRun run;
        {
            WvProcL2Daily step(&owner, &work);
            const int start[2] = {0, 0}, edge[2] = {hourly::kWidth, hourly::kHeight};
            run.created = step.Create(8, hourly::kWidth, hourly::kHeight, Path("L3ParameterDaily.ini").c_str(), &list,
                                      &l3, &l3p, start, edge);
            if (run.created) {
                step.Start();
                EXPECT_TRUE(owner.WaitForExit());
                for (const CString& hour : step.GetSkippedHours())
                    run.skipped.push_back(hour.GetString());
            }
        }
        EXPECT_TRUE(l3.CloseFile());
        EXPECT_TRUE(l3p.CloseFile());
        run.notices = owner.Notices();
        return run;
    }

    // The oracle's job description for one row over the merged hours.
    std::string OracleJob(int mode, int row, const std::vector<std::string>& merged, const std::string& maskFile, int maskId)
    {
        std::string job = "mode " + std::to_string(mode) + "\ncanvas " + std::to_string(hourly::kWidth) + " " +
                           std::to_string(hourly::kHeight) + "\nfill -999\nskipfill -999\nresult " + L3File() +
                           " " + std::to_string(kRows[row][1]) + "\ndailymask " + maskFile + " " +
                           std::to_string(maskId) + "\n";
        for (const std::string& path : merged)
            job += "input " + path + " " + std::to_string(kRows[row][0]) + " 0 0 " + std::to_string(L2A_MASK) + "\n";
        return job;
    }

    static std::vector<std::string> L2A(int first, int end)
    {
        std::vector<std::string> paths;
        for (int h = first; h < end; ++h)
            paths.push_back(hourly::Day()[static_cast<size_t>(h)].l2a);
        return paths;
    }
};

class DailyCompositeModes : public DailyComposite, public ::testing::WithParamInterface<int> {};

TEST_P(DailyCompositeModes, ProductsAndMasksEqualTheNumPyComposite)
{
    const int mode = GetParam();
    const std::vector<std::string> hours = L2A(0, 8);
    const DayRun run = Run(hours, mode);
    ASSERT_EQ(run.created, 1);
    ASSERT_FALSE(run.notices.empty());
    EXPECT_EQ(run.notices.back(), (Notice{0, 1, "[L3 DC]: Success, Products Generated"}));
    EXPECT_EQ(std::count_if(run.notices.begin(), run.notices.end(), [](const Notice& n) { return n.wParam == 1; }), 0);
    EXPECT_TRUE(std::any_of(run.notices.begin(), run.notices.end(), [](const Notice& n) {
        return n.message == "[L3 DC]: Caculating [Product]=<VIS>(7/7), [Hour No]=8/8";
    }));
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(hourly::Oracle(m_folder, OracleJob(mode, row, hours, L3File(), L3_MASK)), "") << "row " << row;
    EXPECT_EQ(hourly::Oracle(m_folder, OracleJob(mode, 1, hours, Path("L3P.he5"), L3P_MASK)), "");
}

INSTANTIATE_TEST_SUITE_P(AverageMinimumMaximum, DailyCompositeModes, ::testing::Values(0, 1, 2));

TEST_F(DailyComposite, HoursOffTheWindowAreRefusedAndTheDayStillFinalised)
{
    // The first and the last hour lie one column east of the L3 window.
    const talvtest::TempFolder shifted;
    std::vector<std::string> hours = L2A(1, 7);
    hours.insert(hours.begin(), hourly::Make(shifted.Path(), 0, hourly::kX + 1).l2a);
    hours.push_back(hourly::Make(shifted.Path(), 7, hourly::kX + 1).l2a);
    const DayRun run = Run(hours, 0);
    ASSERT_EQ(run.created, 1);
    std::vector<std::string> refusals;
    for (const Notice& n : run.notices)
        if (n.wParam == 1) {
            EXPECT_EQ(n.code, 4);
            refusals.push_back(n.message);
        }
    ASSERT_EQ(refusals.size(), 2u);
    EXPECT_EQ(refusals[0].rfind("[L3 DC]: Hourly L2A DataSet 1/8 covers 48x40 at (2301, 2900), not the L3 window 48x40 "
                                "at (2300, 2900) -> ",
                                0),
              0u)
        << refusals[0];
    EXPECT_NE(refusals[1].find("DataSet 8/8"), std::string::npos) << refusals[1];
    // The day lacks two of its hours: the step that refused them fails.
    EXPECT_EQ(run.notices.back().message, "[L3 DC]: Failed, None Products Generated");
    for (int row : {0, 1, 6})
        EXPECT_EQ(hourly::Oracle(m_folder, OracleJob(0, row, L2A(1, 7), L3File(), L3_MASK)), "") << "row " << row;
}

TEST_F(DailyComposite, AnHourWithoutAProductIsLeftOutOfThatProductOnly)
{
    // Hour 5 (of 8) holds every product of its file but the chlorophyll,
    // so the read of that product fails between reads that succeed.
    std::vector<std::string> hours = L2A(0, 8);
    hours[4] = hourly::CopyWithout(hours[4], L2A_CHL, Path("ARDE_VEXA_L2A_GA_20071018040000.he5"));
    ASSERT_FALSE(hours[4].empty());
    const DayRun run = Run(hours, 0);
    ASSERT_EQ(run.created, 1);
    std::vector<Notice> errors;
    std::copy_if(run.notices.begin(), run.notices.end(), std::back_inserter(errors),
                 [](const Notice& n) { return n.wParam == 1; });
    const std::string skipped = "hour 04 skipped for CHL: the file holds no such product (" + hours[4] + ")";
    EXPECT_EQ(errors, (std::vector<Notice>{{1, 4, "[L3 DC]: Failed to Load Image in L2A DataSet -> " + skipped}}));
    EXPECT_EQ(run.skipped, std::vector<std::string>{skipped});
    EXPECT_EQ(run.notices.back(), (Notice{0, 1, "[L3 DC]: Success, Products Generated"}));
    // The other products and the daily mask take all eight hours; the
    // chlorophyll the seven that hold it.
    for (int row : {0, 2, 6})
        EXPECT_EQ(hourly::Oracle(m_folder, OracleJob(0, row, hours, L3File(), L3_MASK)), "") << "row " << row;
    std::vector<std::string> withChl = hours;
    withChl.erase(withChl.begin() + 4);
    std::string job = OracleJob(0, 1, withChl, L3File(), L3_MASK);
    job.erase(job.find("dailymask"), job.find('\n', job.find("dailymask")) - job.find("dailymask") + 1);
    EXPECT_EQ(hourly::Oracle(m_folder, job), "");
}

// Hours that are not of the L3 file's day are refused with their reason
// and fail the step, as hours off its window: one of the next day, and a
// copy of hour 03 named for hour 07 (its own scan time says 03:00). The
// other seven hours are still composited.
TEST_F(DailyComposite, HoursOfAnotherDayOrTimeAreRefused)
{
    const talvtest::TempFolder other;
    const std::string renamed = other.Path() + "/TRUTH_L2A_GA_20071018070000.he5";
    ASSERT_TRUE(std::filesystem::copy_file(hourly::Day()[3].l2a, renamed));
    const struct {
        std::string eighth;
        std::string refusal;
    } cases[] = {
        {hourly::Make(other.Path(), 7, hourly::kX, hourly::kY, "20071019").l2a,
         "is of 2007-10-19, not of the L3 day 2007-10-18"},
        {renamed, "is named for 2007-10-18 07:00 but was scanned at 2007-10-18 03:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.eighth);
        std::vector<std::string> hours = L2A(0, 7);
        hours.push_back(c.eighth);
        const DayRun run = Run(hours, 0);
        ASSERT_EQ(run.created, 1);
        std::vector<Notice> errors;
        std::copy_if(run.notices.begin(), run.notices.end(), std::back_inserter(errors),
                     [](const Notice& n) { return n.wParam == 1; });
        EXPECT_EQ(errors, (std::vector<Notice>{
                              {1, 4, "[L3 DC]: Hourly L2A DataSet 8/8 " + c.refusal + " -> " + c.eighth}}));
        EXPECT_EQ(run.notices.back().message, "[L3 DC]: Failed, None Products Generated");
        EXPECT_EQ(hourly::Oracle(m_folder, OracleJob(0, 1, L2A(0, 7), L3File(), L3_MASK)), "");
    }
}

// Hour 03 given again in place of hour 07 (a copy, a symbolic link or a
// hard link in another folder) is refused with both names and fails the
// step; the other seven hours are still composited.
TEST_F(DailyComposite, AnHourGivenTwiceIsRefusedWithBothNames)
{
    namespace fs = std::filesystem;
    const talvtest::TempFolder other;
    const std::string hour3 = hourly::Day()[3].l2a;
    const std::string again = other.Path() + "/" + fs::path(hour3).filename().string();
    for (const talvtest::FileGivenAgain& c : talvtest::kFileGivenAgain) {
        SCOPED_TRACE(c.kind);
        const std::string said = c.sameFile ? "are one file" : "are named for one hour, 2007-10-18 03:00";
        fs::remove(again);
        c.make(hour3, again);
        std::vector<std::string> hours = L2A(0, 7);
        hours.push_back(again);
        const DayRun run = Run(hours, 0);
        ASSERT_EQ(run.created, 1);
        std::vector<std::string> errors;
        for (const Notice& n : run.notices)
            if (n.wParam == 1)
                errors.push_back(n.message);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "[L3 DC]: Hourly L2A DataSet 8/8 is an hour given twice: " + hour3 + " and " + again +
                                 " " + said + " -> " + again);
        EXPECT_EQ(run.notices.back().message, "[L3 DC]: Failed, None Products Generated");
        EXPECT_EQ(hourly::Oracle(m_folder, OracleJob(0, 1, L2A(0, 7), L3File(), L3_MASK)), "");
    }
}

// A day's hours are of the day their names write, in any zone: a day
// named 05:00 to 12:00 is one day, and of hours named 22:00 to 05:00 the
// ones after midnight are of the next. Files are named in the zone of the
// run that made them.
TEST_F(DailyComposite, DaysAreTheDaysTheNamesWriteInAnyZone)
{
    const talvtest::TempFolder made;
    for (const char* zone : {"UTC", "Asia/Seoul"}) {
        SCOPED_TRACE(zone);
        std::vector<std::string> sameDay, overMidnight;
        {
            const talvtest::ScopedEnv tz("TZ", std::string(zone));
            tzset();
            // Hours named 05..12 of 18 October, then 22 of 18 October to 05 of 19 October.
            for (int first : {5, 22})
                for (int h = 0; h < 8; ++h) {
                    // Midnight of 18 October in the zone, as the names write it.
                    const CTime named = CTime(2007, 10, 18, 0, 0, 0) + CTimeSpan(0, first + h, 0, 0);
                    const std::string folder = made.Path() + "/" + zone + "_" + std::to_string(first) + "_" +
                                               std::to_string(h);
                    int status = -1;
                    const std::string out = talvtest::RunProgram(
                        {MAKE_SYNTHETIC_L1B, "--out", folder, "--start", std::to_string(hourly::kX),
                         std::to_string(hourly::kY), "--size", std::to_string(hourly::kWidth),
                         std::to_string(hourly::kHeight), "--time", named.FormatGmt("%Y%m%d%H%M%S").GetString(),
                         "--seed", std::to_string(h + 1), "--level2"},
                        &status);
                    ASSERT_EQ(status, 0) << out;
                    const size_t at = out.find("TRUTH_L2A_");
                    ASSERT_NE(at, std::string::npos) << out;
                    const size_t begin = out.rfind('\n', at) + 1;
                    (first == 5 ? sameDay : overMidnight).push_back(out.substr(begin, out.find('\n', at) - begin));
                }
            EXPECT_NE(sameDay[7].find("_20071018120000.he5"), std::string::npos) << sameDay[7];

            const DayRun run = Run(sameDay, 0);
            ASSERT_EQ(run.created, 1);
            EXPECT_EQ(run.notices.back(), (Notice{0, 1, "[L3 DC]: Success, Products Generated"}));
            EXPECT_EQ(std::count_if(run.notices.begin(), run.notices.end(), [](const Notice& n) { return n.wParam == 1; }),
                      0);

            const DayRun next = Run(overMidnight, 0);
            ASSERT_EQ(next.created, 1);
            std::vector<std::string> refusals;
            for (const Notice& n : next.notices)
                if (n.wParam == 1)
                    refusals.push_back(n.message);
            ASSERT_EQ(refusals.size(), 6u);
            for (size_t i = 0; i < refusals.size(); ++i)
                EXPECT_EQ(refusals[i], "[L3 DC]: Hourly L2A DataSet " + std::to_string(i + 3) +
                                           "/8 is of 2007-10-19, not of the L3 day 2007-10-18 -> " + overMidnight[i + 2]);
        }
        tzset();
    }
}

// An hour that holds no scan time, as a file made through CreateDataSet
// without a source, is judged by its name and composited.
TEST_F(DailyComposite, AnHourWithoutAScanTimeIsJudgedByItsName)
{
    const std::string hour7 = hourly::Day()[7].l2a;
    const std::string bare = Path("TRUTH_L2A_GA_20071018070000.he5");
    {
        WvDataSetL2 source(3, ""), copy(1, "");
        ASSERT_TRUE(source.OpenDataSet(hour7.c_str(), SUBTYPE_L2A));
        CArray<int, const int&> stored;
        source.GetAllProductIndex(stored);
        std::vector<int> ids(stored.GetData(), stored.GetData() + stored.GetSize());
        copy.SetFileName(bare.c_str());
        ASSERT_TRUE(copy.CreateDataSet(SUBTYPE_L2A, static_cast<int>(ids.size()), ids.data(), hourly::kX, hourly::kY,
                                       hourly::kWidth, hourly::kHeight, nullptr, nullptr, nullptr));
        for (int id : ids)
            ASSERT_TRUE(copy.WriteProduct(id, nullptr, nullptr, source.ReadProduct(id, nullptr, nullptr, nullptr)));
        ASSERT_TRUE(copy.CloseFile());
        WvDataSetL2 check(3, "");
        ASSERT_TRUE(check.OpenDataSet(bare.c_str(), SUBTYPE_L2A));
        ASSERT_EQ(check.GetScanCenterTime().GetTime(), 0);
    }
    std::vector<std::string> hours = L2A(0, 7);
    hours.push_back(bare);
    const DayRun run = Run(hours, 0);
    ASSERT_EQ(run.created, 1);
    EXPECT_EQ(run.notices.back(), (Notice{0, 1, "[L3 DC]: Success, Products Generated"}));
    EXPECT_EQ(std::count_if(run.notices.begin(), run.notices.end(), [](const Notice& n) { return n.wParam == 1; }), 0);
    EXPECT_EQ(hourly::Oracle(m_folder, OracleJob(0, 1, hours, L3File(), L3_MASK)), "");
}

// An hour whose mask cannot be read is skipped, named with its reason, and
// the step still succeeds; the day is the composite of the other hours.
TEST_F(DailyComposite, AnHourWithoutItsMaskIsSkippedByName)
{
    std::vector<std::string> hours = L2A(0, 8);
    hours[3] = hourly::CopyWithout(hours[3], L2A_MASK, Path("ARDE_VEXA_L2A_GA_20071018030000.he5"));
    ASSERT_FALSE(hours[3].empty());
    const DayRun run = Run(hours, 2);
    ASSERT_EQ(run.created, 1);
    ASSERT_EQ(run.skipped.size(), 1u);
    EXPECT_EQ(run.skipped[0].rfind("hour 03 skipped: its mask cannot be read: ", 0), 0u) << run.skipped[0];
    EXPECT_NE(run.skipped[0].find(hours[3]), std::string::npos) << run.skipped[0];
    std::vector<Notice> errors;
    std::copy_if(run.notices.begin(), run.notices.end(), std::back_inserter(errors),
                 [](const Notice& n) { return n.wParam == 1; });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("L2A_MASK -> " + run.skipped[0]), std::string::npos) << errors[0].message;
    EXPECT_EQ(run.notices.back(), (Notice{0, 1, "[L3 DC]: Success, Products Generated"}));
    std::vector<std::string> merged = hours;
    merged.erase(merged.begin() + 3);
    for (int row : {0, 1})
        EXPECT_EQ(hourly::Oracle(m_folder, OracleJob(2, row, merged, L3File(), L3_MASK)), "") << "row " << row;
}

TEST_F(DailyComposite, ProductsThatCannotBeWrittenFailTheStepByName)
{
    const DayRun run = Run(L2A(0, 8), 1, true);
    ASSERT_EQ(run.created, 1);
    std::vector<Notice> errors;
    std::copy_if(run.notices.begin(), run.notices.end(), std::back_inserter(errors),
                 [](const Notice& n) { return n.wParam == 1; });
    const std::string reason = ": " + L3File() + " is open read-only";
    std::vector<Notice> want;
    for (const char* name : {"nLw555", "CHL", "CDOM", "TSS", "Kd490", "RI", "VIS"})
        want.push_back({1, 5, "[L3 DC]: Failed to Write L2 Daily Composite Image -> " + std::string(name) + reason});
    want.push_back({1, 5, "[L3 DC]: Failed to Write L3 Mask Image" + reason});
    EXPECT_EQ(errors, want);
    EXPECT_EQ(run.notices.back(), (Notice{0, -1, "[L3 DC]: Failed, None Products Generated"}));
}

TEST_F(DailyComposite, CreateWantsEightHours)
{
    for (int count : {7, 9}) {
        std::vector<std::string> hours = L2A(0, 7);
        if (count == 9)
            hours = L2A(0, 8), hours.push_back(hours[0]);
        const DayRun run = Run(hours, 0);
        EXPECT_EQ(run.created, 0) << count << " hours";
    }
}

}  // namespace
