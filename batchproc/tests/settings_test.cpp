// The batch settings: first start, import of kept lists, the code-list file
// read back by Python, and two instances that never share their files.
#include "WvBatchProc/WvBatchSettings.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// Copies the codes into a vector, which EXPECT_EQ can compare and print. An empty array gives an
// empty vector, as both pointers are then equal.
std::vector<int> Values(const CArray<int>& codes)
{
    return std::vector<int>(codes.GetData(), codes.GetData() + codes.GetSize());
}

// Lays out the two production schedules that Open copies from. Their texts differ, so a test
// notices if L2 and L3 are swapped. SetUp does not make the user's folder.
class BatchSettingsTest : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(Path("inter"));
        talvtest::WriteText(Path("inter/workschedule_normal.ini"), "[L2_NORMAL_WORK_FLAG_0]\nACTIVATED=1\n");
        talvtest::WriteText(Path("inter/workschedule_daily.ini"), "[L2_DAILY_WORK_FLAG_0]\nACTIVATED=0\n");
    }
    CString User() const { return Path("user").c_str(); }
    CString Inter() const { return Path("inter").c_str(); }
};

TEST_F(BatchSettingsTest, FirstStartCopiesSchedulesAndWritesAllBandLists)
{
    // Held in an optional so that reset() can end this instance in mid-test. Were it still alive
    // when the second one opens the same folder, that one would get a private copy and the
    // IsPrivateCopy check would fail.
    std::optional<WvBatchSettings> kept(std::in_place);
    WvBatchSettings& settings = *kept;
    ASSERT_EQ(settings.Open(User(), Inter()), 1);
    EXPECT_EQ(settings.IsPrivateCopy(), 0);
    EXPECT_EQ(talvtest::ReadText(settings.GetBatchScheduleL2Path().str()),
              talvtest::ReadText(Path("inter/workschedule_normal.ini")));
    EXPECT_EQ(talvtest::ReadText(settings.GetBatchScheduleL3Path().str()),
              talvtest::ReadText(Path("inter/workschedule_daily.ini")));
    for (const CString& list : {settings.GetExportCodesPath(), settings.GetObserverCodesPath()})
        EXPECT_EQ(talvtest::ReadText(list.str()), "count=1\n-1\n");
    // Owner only: the lists decide what unattended runs write.
    EXPECT_EQ(std::filesystem::status(Path("user")).permissions() & std::filesystem::perms::others_all,
              std::filesystem::perms::none);

    // A kept batch schedule is not replaced by a later production one.
    talvtest::WriteText(Path("inter/workschedule_normal.ini"), "[changed]\n");
    CArray<int> codes;
    codes.Add(0x4000A);
    codes.Add(0x4FFFF);
    settings.SetExportCodes(codes);
    ASSERT_EQ(settings.Save(), 1);

    kept.reset();
    WvBatchSettings again;
    ASSERT_EQ(again.Open(User(), Inter()), 1);
    EXPECT_EQ(again.IsPrivateCopy(), 0);
    // The production file reads "[changed]" by now, so any other text here means the copy from the
    // first start was left alone.
    EXPECT_NE(talvtest::ReadText(again.GetBatchScheduleL2Path().str()), "[changed]\n");
    CArray<int> read;
    again.GetExportCodes(read);
    EXPECT_EQ(Values(read), (std::vector<int>{0x4000A, 0x4FFFF}));
    // The array still holds the two export codes. Expecting exactly -1 therefore also checks that
    // the getter replaces the contents instead of appending.
    again.GetObserverCodes(read);
    EXPECT_EQ(Values(read), (std::vector<int>{-1}));
}

TEST_F(BatchSettingsTest, MissingProductionScheduleLeavesBatchScheduleMissing)
{
    // Only the daily schedule goes. Open must still succeed and copy the other one, and the L3
    // path is then a name with no file behind it.
    std::filesystem::remove(Path("inter/workschedule_daily.ini"));
    WvBatchSettings settings;
    ASSERT_EQ(settings.Open(User(), Inter()), 1);
    EXPECT_TRUE(std::filesystem::exists(settings.GetBatchScheduleL2Path().str()));
    EXPECT_FALSE(std::filesystem::exists(settings.GetBatchScheduleL3Path().str()));
}

TEST_F(BatchSettingsTest, CodeListFileReadsAsPythonReadsIt)
{
    struct Case {
        const char* text;
        std::vector<int> codes;
    };
    // The count is an upper limit: "count=1" followed by 7 and 8 gives only 7, while "count=3"
    // with two codes gives those two. Carriage returns are dropped along with the line ends.
    const Case cases[] = {
        {"count=3\n-1\n327690\n393215\n", {-1, 327690, 393215}},
        {"count=3\r\n5\r\n6\r\n", {5, 6}},  // ends early
        {"count=1\n7\n8\n", {7}},
        {"cnt=1\n7\n", {}},  // no count line: empty, every file skipped
    };
    for (const Case& c : cases) {
        talvtest::WriteText(Path("list.ini"), c.text);
        CArray<int> codes;
        // The result is 1 even for the text without a count line: a readable file with no usable
        // list is an empty list, not a failure. Only the absent file below gives 0.
        EXPECT_EQ(WvBatchSettings::ImportCodeList(Path("list.ini").c_str(), codes), 1);
        EXPECT_EQ(Values(codes), c.codes) << c.text;
    }
    CArray<int> codes;
    for (int v : {-1, 0x4000A, 0x9FFFF})
        codes.Add(v);
    ASSERT_EQ(WvBatchSettings::ExportCodeList(Path("out.ini").c_str(), codes), 1);
    const std::string script = Path("read.py");
    // The split leaves an empty string after the last newline, so lines[4:] must be exactly ['']:
    // three codes, a closing newline and nothing more. A failed assert makes the script exit
    // nonzero.
    talvtest::WriteText(script,
                        "import sys\n"
                        "lines = open(sys.argv[1]).read().split('\\n')\n"
                        "assert lines[0] == 'count=3', lines\n"
                        "assert [int(v) for v in lines[1:4]] == [-1, 0x4000A, 0x9FFFF], lines\n"
                        "assert lines[4:] == [''], lines\n");
    EXPECT_EQ(talvtest::RunPython(script, {Path("out.ini")}), 0);

    // Filled beforehand, so that a failed import which cleared or changed the caller's array would
    // show.
    CArray<int> untouched;
    untouched.Add(3);
    EXPECT_EQ(WvBatchSettings::ImportCodeList(Path("nothing.ini").c_str(), untouched), 0);
    EXPECT_EQ(Values(untouched), std::vector<int>{3});
}

TEST_F(BatchSettingsTest, TwoInstancesDoNotShareTheirFiles)
{
    // Both instances sit in optionals because the test ends them in a set order, second before
    // first, and looks at the disk in between.
    std::optional<WvBatchSettings> firstHolder(std::in_place);
    WvBatchSettings& first = *firstHolder;
    ASSERT_EQ(first.Open(User(), Inter()), 1);
    CArray<int> codes;
    codes.Add(0x10000);
    first.SetExportCodes(codes);
    ASSERT_EQ(first.Save(), 1);

    std::optional<WvBatchSettings> secondHolder(std::in_place);
    WvBatchSettings& second = *secondHolder;
    ASSERT_EQ(second.Open(User(), Inter()), 1);
    EXPECT_EQ(second.IsPrivateCopy(), 1);
    EXPECT_NE(second.GetFolder(), first.GetFolder());
    // The second starts from the first's lists and schedules...
    CArray<int> read;
    second.GetExportCodes(read);
    EXPECT_EQ(Values(read), std::vector<int>{0x10000});
    EXPECT_EQ(talvtest::ReadText(second.GetBatchScheduleL2Path().str()),
              talvtest::ReadText(first.GetBatchScheduleL2Path().str()));
    // ...and what it saves stays its own.
    codes[0] = 0x50000;
    second.SetExportCodes(codes);
    ASSERT_EQ(second.Save(), 1);
    // 65536 is the 0x10000 that the first saved. The second has just saved 0x50000, which would
    // read 327680 here if the files were shared.
    EXPECT_EQ(talvtest::ReadText(first.GetExportCodesPath().str()), "count=1\n65536\n");
    // Copied out now, since the reference must not be used after the reset. Ending a private
    // instance removes its folder.
    const std::string privateFolder = second.GetFolder().str();
    secondHolder.reset();
    EXPECT_FALSE(std::filesystem::exists(privateFolder));

    // Once the first is gone the user's folder is free again.
    firstHolder.reset();
    WvBatchSettings third;
    ASSERT_EQ(third.Open(User(), Inter()), 1);
    EXPECT_EQ(third.IsPrivateCopy(), 0);
}

}  // namespace
