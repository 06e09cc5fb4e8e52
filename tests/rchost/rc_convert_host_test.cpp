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

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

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

// The run ends at the damaged slot: the one before it keeps its files, none
// after it is written.
TEST_F(ConvertHostTest, ADamagedSlotEndsTheRunAfterTheEarlierOnesAreConverted)
{
    std::filesystem::resize_file(Dir() / "l0" / (kStem + "1.pxl"), 1000);
    int exitCode = -1;
    const std::string out = Convert(&exitCode);
    EXPECT_EQ(exitCode, 1) << out;
    EXPECT_NE(out.find("L0toL1A - Fail"), std::string::npos) << out;
    EXPECT_NE(out.find("[RC L0toL1A]: Failed, None Products Generated"), std::string::npos) << out;
    EXPECT_EQ(talvtest::Listing(Path("l1a")),
              (std::vector<std::string>{"VEXA_1A_2010-08-20.01-16-41_0.aux", "VEXA_1A_2010-08-20.01-16-41_0.ax2",
                                        "VEXA_1A_2010-08-20.01-16-41_0.hdr", "VEXA_1A_2010-08-20.01-16-41_0.pxl"}));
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

// A slot's four files are one set: on a disk that fills at each of them in
// turn and at last while they are put in place, the run fails with the
// system's reason and leaves nothing of the slot, not even a temporary; a
// file that was there keeps every byte.
TEST_F(ConvertHostTest, AFullDiskLeavesNothingOfTheFailedSlot)
{
    const std::string disk = talvtest::SmallDisk();
    if (disk.empty())
        GTEST_SKIP() << "run on a small disk of its own";
    namespace fs = std::filesystem;
    // An observation of one slot.
    for (const auto& entry : fs::directory_iterator(Dir() / "l0"))
        if (entry.path().filename().string().rfind(kStem + "0.", 0) != 0)
            fs::remove(entry.path());
    const std::string slot = disk + "/VEXA_1A_2010-08-20.01-16-41_0";
    // As the slot writes them.
    const std::vector<std::string> files = {".aux", ".ax2", ".pxl", ".hdr"};

    // What each file takes on the disk, from a run with room.
    int exitCode = -1;
    std::string out = Convert(&exitCode, disk);
    ASSERT_EQ(exitCode, 0) << out;
    std::vector<uintmax_t> taken;
    for (const std::string& ext : files) {
        struct stat st {};
        ASSERT_EQ(::stat((slot + ext).c_str(), &st), 0) << ext;
        taken.push_back(static_cast<uintmax_t>(st.st_blocks) * 512);
        fs::remove(slot + ext);
    }
    ASSERT_EQ(talvtest::Listing(disk), std::vector<std::string>{}) << out;
    talvtest::WriteText(disk + "/kept.txt", "someone's own file");

    // Room for the files before one and half of its pages; then for all
    // four but not the record of the set being put in place.
    const uintmax_t page = static_cast<uintmax_t>(sysconf(_SC_PAGESIZE));
    std::vector<std::pair<std::string, uintmax_t>> sweep;
    uintmax_t before = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        sweep.emplace_back("while writing " + files[i], before + taken[i] / 2 / page * page);
        before += taken[i];
    }
    sweep.emplace_back("while putting the files in place", before);
    for (const auto& [when, free] : sweep) {
        SCOPED_TRACE(when + ", " + std::to_string(free) + " bytes free");
        struct statvfs room {};
        ASSERT_EQ(::statvfs(disk.c_str(), &room), 0);
        const uintmax_t left = static_cast<uintmax_t>(room.f_bavail) * room.f_frsize;
        ASSERT_GT(left, free) << "the disk is too small for the sweep";
        const int fd = ::open((disk + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::posix_fallocate(fd, 0, static_cast<off_t>(left - free)), 0);
        ::close(fd);

        out = Convert(&exitCode, disk);
        EXPECT_EQ(exitCode, 1) << out;
        EXPECT_NE(out.find("No space left on device"), std::string::npos) << out;
        EXPECT_NE(out.find("L0toL1A - Fail"), std::string::npos) << out;
        EXPECT_EQ(talvtest::Listing(disk), (std::vector<std::string>{"filler", "kept.txt"})) << out;
        EXPECT_EQ(talvtest::ReadText(disk + "/kept.txt"), "someone's own file");
        fs::remove(disk + "/filler");
    }
    fs::remove(disk + "/kept.txt");
}

}  // namespace
