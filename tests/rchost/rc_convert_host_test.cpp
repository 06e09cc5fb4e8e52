// The level-0 to level-1A conversion started by the test host as an outside
// program starts it: the exit status and the log lines the host was sent.
// The level-1A values themselves are checked by the library's own tests.
#include "RcTables.h"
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

    std::string Convert(int* exitCode)
    {
        return talvtest::RunProgram(
            {RC_HOST, "convert", Path("l0"), m_tables + "/gain.qrts", m_tables + "/conv.qrts", Path("l1a")}, exitCode);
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

}  // namespace
