// The level-0 to level-1A conversion started by the test host as an outside
// program starts it: the exit status and the log lines the host was sent.
// The level-1A values themselves are checked by the library's own tests.
#include "RcTables.h"
#include "TalvTest/OutputCheck.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string kStem = "VEXA_LV0_2010-08-20.01-16-41_";

class ConvertHostTest : public talvtest::TempFolderTest {
protected:
    void SetUp() override
    {
        m_tables = rctest::Tables();
        ASSERT_FALSE(m_tables.empty()) << "the tables could not be made";
        int exitCode = -1;
        talvtest::RunProgram({MAKE_SYNTHETIC_SLOTS, "--out", Path("l0"), "--rc", "--slots", "3"}, &exitCode);
        ASSERT_EQ(exitCode, 0);
        std::filesystem::create_directories(Dir() / "l1a");
    }

    std::string Convert(int* exitCode, const std::string& output = "")
    {
        return talvtest::RunProgram({RC_HOST, "convert", Path("l0"), m_tables + "/gain.qrts", m_tables + "/conv.qrts",
                                     output.empty() ? Path("l1a") : output},
                                    exitCode);
    }

    std::string m_tables;
};

TEST_F(ConvertHostTest, ConvertsTheObservationAndTellsTheHostEachSlot)
{
    int exitCode = -1;
    const std::string out = Convert(&exitCode);
    EXPECT_EQ(exitCode, 0) << out;
    const std::vector<std::string> told = {"L0toL1A - Start", "processing " + kStem + "0.hdr",
                                           "processing " + kStem + "2.hdr", "L0toL1A - End",
                                           "[RC L0toL1A]: Success, Products Generated"};
    for (const std::string& line : told)
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    EXPECT_TRUE(talvtest::Exists(Path("l1a/VEXA_1A_2010-08-20.01-16-41_2.pxl")));
}

TEST_F(ConvertHostTest, ADamagedSlotFailsTheRunAfterTheOthersAreConverted)
{
    std::filesystem::resize_file(Dir() / "l0" / (kStem + "1.pxl"), 1000);
    int exitCode = -1;
    const std::string out = Convert(&exitCode);
    EXPECT_EQ(exitCode, 1) << out;
    EXPECT_NE(out.find("L0toL1A - Fail"), std::string::npos) << out;
    EXPECT_NE(out.find("[RC L0toL1A]: Failed, None Products Generated"), std::string::npos) << out;
    EXPECT_TRUE(talvtest::Exists(Path("l1a/VEXA_1A_2010-08-20.01-16-41_0.pxl")));
    EXPECT_TRUE(talvtest::Exists(Path("l1a/VEXA_1A_2010-08-20.01-16-41_2.pxl")));
    EXPECT_FALSE(talvtest::Exists(Path("l1a/VEXA_1A_2010-08-20.01-16-41_1.pxl")));
}

// An output folder that cannot take the files fails the run with its
// reason before any slot is converted, and nothing is made.
TEST_F(ConvertHostTest, AnOutputFolderThatCannotBeUsedIsNamedBeforeAnySlot)
{
    talvtest::WriteText(Path("plain"), "someone's own file");
    const std::pair<std::string, const char*> cases[] = {
        {Path("missing"), "No such file or directory"},
        {Path("plain"), "Not a directory"},
    };
    for (const auto& [folder, reason] : cases) {
        SCOPED_TRACE(folder);
        int exitCode = -1;
        const std::string out = Convert(&exitCode, folder);
        EXPECT_EQ(exitCode, 1) << out;
        EXPECT_NE(out.find("The output folder cannot be used: " + folder + ": " + reason), std::string::npos) << out;
        EXPECT_EQ(out.find("processing "), std::string::npos) << out;
    }
    EXPECT_FALSE(talvtest::Exists(Path("missing")));
    EXPECT_EQ(talvtest::ReadText(Path("plain")), "someone's own file");
}

// On a full disk no slot is put in place, an earlier one keeps every byte,
// and the log says why.
TEST_F(ConvertHostTest, AFullDiskLeavesTheEarlierSlotsAndSaysWhy)
{
    const std::string disk = talvtest::SmallDisk();
    if (disk.empty())
        GTEST_SKIP() << "run on a small disk of its own";
    const std::string earlier = disk + "/VEXA_1A_2010-08-20.01-16-41_0.pxl";
    talvtest::WriteText(earlier, "an earlier conversion");
    talvtest::FillDisk(disk);
    int exitCode = -1;
    const std::string out = Convert(&exitCode, disk);
    EXPECT_EQ(exitCode, 1) << out;
    EXPECT_NE(out.find("No space left on device"), std::string::npos) << out;
    EXPECT_EQ(talvtest::ReadText(earlier), "an earlier conversion");
    EXPECT_EQ(talvtest::Listing(disk),
              (std::vector<std::string>{"VEXA_1A_2010-08-20.01-16-41_0.pxl", "filler"}));
    std::filesystem::remove(disk + "/filler");
    std::filesystem::remove(earlier);
}

}  // namespace
