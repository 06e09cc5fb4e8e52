// The time and area composite jobs on synthetic product files: float, byte
// and unsigned products in every mode equal a NumPy composite of the inputs
// read with h5py; an input that cannot be read or lies off the grid is
// left out by name and reason and the others composited, while an
// unreadable template input fails the job with nothing committed; area
// inputs are placed by their own window and clipped to the canvas; a
// product without a canvas fails the job by name.
#include "WvProc/WvProcCompArea.h"
#include "WvProc/WvProcCompTime.h"

#include "TalvTest/FileSizeLimit.h"
#include "TalvTest/RecordingOwner.h"
#include "TalvTest/OutputCheck.h"
#include "TalvTest/TestSupport.h"
#include "level3/HourlyFiles.h"

#include "WvDataSet/WvDataSetL2.h"
#include "WvDataSet/WvProductIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace WvProductId;

std::vector<CString> Files(const std::vector<std::string>& paths)
{
    return std::vector<CString>(paths.begin(), paths.end());
}

// A time composite of the whole product window.
WvCompositeRequest TimeRequest(int kind, int count, int width, int mode, const std::string& output, float fill,
                               const std::vector<std::string>& files, std::vector<int> products)
{
    return {.kind = kind, .count = count, .width = width, .height = hourly::kHeight, .mode = mode, .output = output,
            .fill = fill, .files = Files(files), .products = std::move(products),
            .edge = {hourly::kWidth, hourly::kHeight}};
}

std::vector<Notice> RunJob(WvProcComposite& job, RecordingOwner& owner)
{
    job.Start();
    EXPECT_TRUE(owner.WaitForExit());
    return owner.Notices();
}

std::string OracleJob(int mode, int width, int height, const std::string& fill, const std::string& result, int id,
                 const std::vector<std::string>& inputs, const std::vector<std::pair<int, int>>& places = {})
{
    std::string job = "mode " + std::to_string(mode) + "\ncanvas " + std::to_string(width) + " " +
                       std::to_string(height) + "\nfill " + fill + "\nresult " + result + " " + std::to_string(id) +
                       "\n";
    for (size_t i = 0; i < inputs.size(); ++i) {
        const auto place = i < places.size() ? places[i] : std::pair<int, int>{0, 0};
        job += "input " + inputs[i] + " " + std::to_string(id) + " " + std::to_string(place.first) + " " +
                std::to_string(place.second) + "\n";
    }
    return job;
}

class CompositeTimeModes : public talvtest::TempFolderTest, public ::testing::WithParamInterface<int> {};

TEST_P(CompositeTimeModes, LevelTwoAndLevelOneProductsEqualNumPy)
{
    const int mode = GetParam();
    std::vector<std::string> l2a, l1b;
    for (int h = 0; h < 4; ++h) {
        l2a.push_back(hourly::Day()[static_cast<size_t>(h)].l2a);
        l1b.push_back(hourly::Day()[static_cast<size_t>(h)].l1b);
    }
    {
        RecordingOwner owner;
        WvProcCompTime job(&owner);
        ASSERT_EQ(job.SetData(TimeRequest(2, 2, hourly::kWidth, mode, Path("time.he5"), -999.0f, l2a, {L2A_CHL, L2A_MASK})),
                  1);
        const std::vector<Notice> notices = RunJob(job, owner);
        EXPECT_EQ(notices.back(), (Notice{0, 1, "Composite Time: Products Generated"}));
        EXPECT_TRUE(std::find(notices.begin(), notices.end(), Notice{2, 12, "Composite Time: 50.00%... Running"}) !=
                    notices.end());
    }
    EXPECT_EQ(
        hourly::Oracle(m_folder, OracleJob(mode, hourly::kWidth, hourly::kHeight, "-999", Path("time.he5"), L2A_CHL, l2a)),
        "");
    EXPECT_EQ(
        hourly::Oracle(m_folder, OracleJob(mode, hourly::kWidth, hourly::kHeight, "255", Path("time.he5"), L2A_MASK, l2a)),
        "");
    {
        RecordingOwner owner;
        WvProcCompTime job(&owner);
        job.SetData(TimeRequest(1, 2, hourly::kWidth, mode, Path("time_l1b.he5"), 0.0f, l1b, {L1B_BAND + 1, L1B_BAND + 7}));
        EXPECT_EQ(RunJob(job, owner).back(), (Notice{0, 1, "Composite Time: Products Generated"}));
    }
    for (int band : {1, 7})
        EXPECT_EQ(
            hourly::Oracle(m_folder, OracleJob(mode, hourly::kWidth, hourly::kHeight, "0", Path("time_l1b.he5"), band, l1b)),
            "");
}

INSTANTIATE_TEST_SUITE_P(AverageMinimumMaximum, CompositeTimeModes, ::testing::Values(0, 1, 2));

// An input that does not open, holds no such product or lies off the grid
// window is left out: the job names it once with its reason, however many
// products miss it, and the composite of the other inputs takes the
// output's name; nothing is left beside it.
TEST(CompositeTime, AnUnreadableInputIsLeftOutByNameAndTheOthersComposited)
{
    const talvtest::TempFolder folder;
    const std::string shifted = hourly::Make(folder.Path(), 3, hourly::kX, hourly::kY + 2).l2a;
    const std::string maskOnly = folder.File("mask_only.he5");
    {
        WvDataSetL2 set(1, "");
        set.SetFileName(maskOnly.c_str());
        const int ids[1] = {L2A_MASK};
        ASSERT_TRUE(set.CreateDataSet(SUBTYPE_L2A, 1, ids, hourly::kX, hourly::kY, hourly::kWidth, hourly::kHeight,
                                      nullptr, nullptr, nullptr));
    }
    const std::string out = folder.File("out.he5");
    const std::vector<std::string> others = {hourly::Day()[1].l2a, hourly::Day()[2].l2a};
    const struct {
        std::string input;
        std::vector<int> products;
        std::string message;  // the report, or how it starts when a reason follows
    } cases[] = {
        {folder.File("missing.he5"), {L2A_CHL, L2A_MASK},
         "Composite Time: Failed to Read Input File -> " + folder.File("missing.he5") + ": Cannot open " +
             folder.File("missing.he5") + ": No such file or directory"},
        {maskOnly, {L2A_CHL}, "Composite Time: Failed to Read Input File -> " + maskOnly + ": "},
        {shifted, {L2A_CHL, L2A_MASK},
         "Composite Time: Image 48x40 at (2300, 2902) does not hold the composite window 48x40 at (2300, 2900) -> "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        talvtest::WriteText(out, "old composite");
        std::filesystem::remove(folder.File("oracle_job.txt"));
        std::filesystem::remove(folder.File("oracle_report.txt"));
        const std::vector<std::string> listing = talvtest::Listing(folder.Path());
        RecordingOwner owner;
        WvProcCompTime job(&owner);
        job.SetData(TimeRequest(2, static_cast<int>(c.products.size()), hourly::kWidth, 0, out, -999.0f,
                                {others[0], c.input, others[1]}, c.products));
        const std::vector<Notice> notices = RunJob(job, owner);
        std::vector<Notice> reports;
        std::copy_if(notices.begin(), notices.end(), std::back_inserter(reports),
                     [](const Notice& n) { return n.wParam == 1; });
        ASSERT_EQ(reports.size(), 1u) << ::testing::PrintToString(notices);
        EXPECT_EQ(reports[0].code, 4);
        EXPECT_EQ(reports[0].message.rfind(c.message, 0), 0u) << reports[0].message;
        if (c.message.back() == ' ')
            EXPECT_GT(reports[0].message.size(), c.message.size()) << reports[0].message;
        else
            EXPECT_EQ(reports[0].message, c.message);
        EXPECT_EQ(notices.back(), (Notice{0, 1, "Composite Time: Products Generated"}));
        EXPECT_EQ(talvtest::Listing(folder.Path()), listing);
        for (int id : c.products)
            EXPECT_EQ(hourly::Oracle(folder, OracleJob(0, hourly::kWidth, hourly::kHeight, id == L2A_MASK ? "255" : "-999",
                                                       out, id, others)),
                      "");
    }
}

// The first input is the output's template: without it there is no
// composite, the job fails by its name and the output keeps every byte.
TEST(CompositeTime, AnUnreadableFirstInputFailsAndCommitsNothing)
{
    const talvtest::TempFolder folder;
    const std::string out = folder.File("out.he5");
    talvtest::WriteText(out, "old composite");
    const std::vector<std::string> listing = talvtest::Listing(folder.Path());
    RecordingOwner owner;
    WvProcCompTime job(&owner);
    job.SetData(TimeRequest(2, 1, hourly::kWidth, 0, out, -999.0f,
                            {folder.File("missing.he5"), hourly::Day()[1].l2a}, {L2A_CHL}));
    const std::vector<Notice> notices = RunJob(job, owner);
    EXPECT_TRUE(std::find_if(notices.begin(), notices.end(), [&](const Notice& n) {
                    return n.wParam == 1 &&
                           n.message.rfind("Composite Time: Failed to Read Input File -> " + folder.File("missing.he5") +
                                               ": ",
                                           0) == 0;
                }) != notices.end())
        << ::testing::PrintToString(notices);
    EXPECT_EQ(notices.back(), (Notice{0, -1, "Composite Time: None Products Generated"}));
    EXPECT_EQ(talvtest::ReadText(out), "old composite");
    EXPECT_EQ(talvtest::Listing(folder.Path()), listing);
}

// A product that cannot be written (the disk full once the first one is
// in): the time job says so in the words both jobs use, the reason after
// them, and the output keeps every byte.
TEST(CompositeTime, AFailedWriteIsToldInTheWordsOfBothJobs)
{
    const talvtest::TempFolder folder;
    const std::string out = folder.File("out.he5");
    talvtest::WriteText(out, "old composite");
    const std::vector<std::string> listing = talvtest::Listing(folder.Path());
    std::optional<talvtest::FileSizeLimit> full;
    RecordingOwner owner;
    owner.then = [&](WPARAM wParam, WvProcess*) {
        if (wParam != 2 || full || owner.Notices().back().message.find('%') == std::string::npos)
            return;
        // The staged composite may grow no further.
        for (const std::string& name : talvtest::Listing(folder.Path()))
            if (std::find(listing.begin(), listing.end(), name) == listing.end())
                full.emplace(std::filesystem::file_size(folder.File(name)));
    };
    WvProcCompTime job(&owner);
    job.SetData(TimeRequest(2, 2, hourly::kWidth, 0, out, -999.0f, {hourly::Day()[0].l2a, hourly::Day()[1].l2a},
                            {L2A_MASK, L2A_CHL}));
    const std::vector<Notice> notices = RunJob(job, owner);
    full.reset();
    const std::string said = "Composite Time: Failed to Write L2 Composite Area Image -> " + out + ": ";
    EXPECT_TRUE(std::find_if(notices.begin(), notices.end(), [&](const Notice& n) {
                    return n.wParam == 1 && n.code == 5 && n.message.rfind(said, 0) == 0 && n.message.size() > said.size();
                }) != notices.end())
        << ::testing::PrintToString(notices);
    EXPECT_EQ(notices.back(), (Notice{0, -1, "Composite Time: None Products Generated"}));
    EXPECT_EQ(talvtest::ReadText(out), "old composite");
    EXPECT_EQ(talvtest::Listing(folder.Path()), listing);
}

TEST(CompositeTime, SizesThatDoNotMatchTheWindowOrUnknownKindsFail)
{
    const talvtest::TempFolder folder;
    struct Bad {
        int kind, width, mode;
        const char* message;
    };
    const Bad cases[] = {
        {2, hourly::kWidth + 1, 0, "Composite Time: Composite size 49x40 does not match the product window 48x40"},
        {2, hourly::kWidth, 3, "Composite Time: Unknown Composite Mode 3"},
        {3, hourly::kWidth, 0, nullptr},
    };
    for (const Bad& bad : cases) {
        RecordingOwner owner;
        WvProcCompTime job(&owner);
        job.SetData(TimeRequest(bad.kind, 1, bad.width, bad.mode, folder.File("bad.he5"), -999.0f, {hourly::Day()[0].l2a},
                                {L2A_CHL}));
        const std::vector<Notice> notices = RunJob(job, owner);
        if (bad.message != nullptr) {
            EXPECT_TRUE(std::find(notices.begin(), notices.end(), Notice{1, -1, bad.message}) != notices.end())
                << ::testing::PrintToString(notices);
        }
        EXPECT_EQ(notices.back(), (Notice{0, -1, "Composite Time: None Products Generated"}));
        EXPECT_FALSE(talvtest::Exists(folder.File("bad.he5")));
    }
}

TEST(CompositeArea, InputsArePlacedByTheirWindowAndClipped)
{
    const talvtest::TempFolder folder;
    // West input at the canvas origin, east input 30 columns and 20 rows on:
    // its last 8 columns and 10 rows fall off the 70 x 50 canvas.
    const std::string west = hourly::Day()[0].l2a;
    const std::string east = hourly::Make(folder.Path(), 5, hourly::kX + 30, hourly::kY + 20).l2a;
    for (int mode : {0, 1, 2}) {
        const std::string out = folder.File("area" + std::to_string(mode) + ".he5");
        RecordingOwner owner;
        WvProcCompArea job(&owner);
        ASSERT_EQ(job.SetData({.kind = 2, .count = 2, .originX = hourly::kX, .originY = hourly::kY, .width = 70,
                               .height = 50, .mode = mode, .output = out, .fill = -999.0f, .files = Files({west, east}),
                               .products = {L2A_CHL, L2A_MASK}, .edge = {70, 50}}),
                  1);
        EXPECT_EQ(RunJob(job, owner).back(), (Notice{0, 1, "Composite Area: Products Generated"}));
        EXPECT_EQ(hourly::Oracle(folder, OracleJob(mode, 70, 50, "-999", out, L2A_CHL, {west, east}, {{0, 0}, {30, 20}})),
                  "");
        EXPECT_EQ(hourly::Oracle(folder, OracleJob(mode, 70, 50, "255", out, L2A_MASK, {west, east}, {{0, 0}, {30, 20}})),
                  "");
    }
}

TEST(CompositeArea, AProductWithoutACanvasFailsTheJobByName)
{
    const talvtest::TempFolder folder;
    RecordingOwner owner;
    WvProcCompArea job(&owner);
    // The window starts 5 columns into a 70 x 50 output: no canvas can be made.
    job.SetData({.kind = 2, .count = 1, .originX = hourly::kX, .originY = hourly::kY, .width = 70, .height = 50,
                 .mode = 0, .output = folder.File("area.he5"), .fill = -999.0f, .files = Files({hourly::Day()[0].l2a}),
                 .products = {L2A_CHL}, .start = {5, 0}, .edge = {70, 50}});
    const std::vector<Notice> notices = RunJob(job, owner);
    EXPECT_TRUE(std::find(notices.begin(), notices.end(),
                          Notice{1, 6, "Composite Area: Failed to Composite Image -> CHL Image Pixel Values"}) !=
                notices.end())
        << ::testing::PrintToString(notices);
    EXPECT_EQ(notices.back(), (Notice{0, -1, "Composite Area: None Products Generated"}));
}

}  // namespace
