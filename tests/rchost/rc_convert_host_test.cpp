// The level-0 to level-1A conversion started by the test host as an outside
// program starts it: the exit status and the log lines the host was sent.
// The level-1A values themselves are checked by the library's own tests.
#include "RcTables.h"
#include "TalvTest/OutputCheck.h"
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

const std::string kStem = "VEXA_LV0_2010-08-20.01-16-41_";
const std::string kL1AStem = "VEXA_1A_2010-08-20.01-16-41_";

// A slot's files as its commit moves them.
const char* const kSlotFiles[] = {".aux", ".ax2", ".pxl", ".hdr"};

std::vector<std::string> SlotNames(int slots)
{
    std::vector<std::string> names;
    for (int slot = 0; slot < slots; ++slot)
        for (const char* ext : kSlotFiles)
            names.push_back(kL1AStem + std::to_string(slot) + ext);
    std::sort(names.begin(), names.end());
    return names;
}

bool HaveStrace() { return std::system("strace -o /dev/null true >/dev/null 2>&1") == 0; }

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

    // killAt: the slot commits' move (a link, the files being new) at which
    // strace kills the run, counted over the run; 0 runs it whole.
    std::string Convert(int* exitCode, const std::string& output = "", int killAt = 0)
    {
        std::vector<std::string> argv = {"timeout", "120"};
        if (killAt > 0)
            argv.insert(argv.end(), {"strace", "-f", "-o", "/dev/null", "-e", "trace=link,linkat", "-e",
                                     "inject=link,linkat:signal=SIGKILL:when=" + std::to_string(killAt)});
        argv.insert(argv.end(), {RC_HOST, "convert", Path("l0"), m_tables + "/gain.qrts", m_tables + "/conv.qrts",
                                 output.empty() ? Path("l1a") : output});
        return talvtest::RunProgram(argv, exitCode);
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
    // The last line says which slots are kept.
    EXPECT_NE(out.find("[RC L0toL1A]: Failed; these slots are kept whole in " + Path("l1a") +
                       ": VEXA_1A_2010-08-20.01-16-41_0\n"),
              std::string::npos)
        << out;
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

// Killed inside a slot's commit, before its second, third or fourth move
// (slot 0), or before the second move of slot 1: part of the slot stands
// at its final names beside its temporaries and the commit's journal. The
// next run first completes that slot, then refuses as a whole, naming the
// slots already there: the folder then holds whole slots only, each the
// same bytes as an uninterrupted run writes.
TEST_F(ConvertHostTest, ARunKilledInsideASlotsCommitIsSettledByTheNextRun)
{
    if (!HaveStrace())
        GTEST_SKIP() << "strace cannot trace here";
    namespace fs = std::filesystem;
    // Two slots, and what a whole run writes.
    fs::remove(Dir() / "l0" / (kStem + "2.hdr"));
    fs::create_directory(Path("whole"));
    int exitCode = -1;
    std::string out = Convert(&exitCode, Path("whole"));
    ASSERT_EQ(exitCode, 0) << out;
    ASSERT_EQ(talvtest::Listing(Path("whole")), SlotNames(2)) << out;

    const struct Case {
        int killAt;
        int slots;  // whole after the settling
    } cases[] = {{2, 1}, {3, 1}, {4, 1}, {6, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("killed at move " + std::to_string(c.killAt));
        fs::remove_all(Path("l1a"));
        fs::create_directory(Path("l1a"));
        out = Convert(&exitCode, "", c.killAt);
        ASSERT_NE(exitCode, 0) << out;
        const std::vector<std::string> left = talvtest::Listing(Path("l1a"));
        EXPECT_TRUE(std::any_of(left.begin(), left.end(),
                                [](const std::string& n) { return n.rfind(".talv-commit.", 0) == 0; }))
            << ::testing::PrintToString(left);

        out = Convert(&exitCode);
        EXPECT_EQ(exitCode, 1) << out;
        EXPECT_NE(out.find("Completed the files a stopped run was putting in place in " + Path("l1a") + ": " +
                           kL1AStem + std::to_string(c.slots - 1) + ".aux"),
                  std::string::npos)
            << out;
        std::string there;
        for (int slot = 0; slot < c.slots; ++slot)
            there += (slot ? ", " : "") + kL1AStem + std::to_string(slot);
        EXPECT_NE(out.find("These slots are already in " + Path("l1a") + "; they are not replaced: " + there + "\n"),
                  std::string::npos)
            << out;
        EXPECT_EQ(out.find("processing "), std::string::npos) << out;
        EXPECT_EQ(talvtest::Listing(Path("l1a")), SlotNames(c.slots)) << out;
        for (const std::string& name : SlotNames(c.slots))
            EXPECT_EQ(talvtest::Shell("cmp '" + Path("l1a/" + name) + "' '" + Path("whole/" + name) + "' && echo same"),
                      "same")
                << name;
    }
}

// A slot's pixel file or header that is no regular file ends the run with
// the file named and why, at once; the last line names the slot kept
// before it, and nothing of the failed slot is made.
TEST_F(ConvertHostTest, ASlotFileThatIsNoRegularFileIsNamedWithItsReason)
{
    namespace fs = std::filesystem;
    const auto socketAt = [](const std::string& path) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return bound;
    };
    const struct Kind {
        const char* name;
        std::function<bool(const std::string&)> make;
        const char* reason;
    } kinds[] = {
        {"a FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; }, " is not a regular file"},
        {"a socket", socketAt, " is not a regular file"},
        {"a device",
         [](const std::string& p) {
             return ::mknod(p.c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0 || ::symlink("/dev/null", p.c_str()) == 0;
         },
         " is not a regular file"},
        {"a folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0755) == 0; }, " is a folder"},
        {"a link to /dev/zero", [](const std::string& p) { return ::symlink("/dev/zero", p.c_str()) == 0; },
         " is not a regular file"},
    };
    const struct File {
        const char* ext;
        const char* logged;  // the line's start
    } files[] = {{".pxl", "Failed to match slot files with header: "}, {".hdr", "Failed to open hdr file. "}};
    for (const File& f : files)
        for (const Kind& k : kinds) {
            SCOPED_TRACE(std::string(f.ext) + " is " + k.name);
            const std::string path = Path("l0/" + kStem + "1" + f.ext);
            fs::rename(path, Path("kept"));
            ASSERT_TRUE(k.make(path));
            fs::remove_all(Path("l1a"));
            fs::create_directory(Path("l1a"));
            int exitCode = -1;
            const std::string out = Convert(&exitCode);
            fs::remove_all(path);
            fs::rename(Path("kept"), path);
            EXPECT_EQ(exitCode, 1) << out;
            const size_t line = out.find(f.logged);
            ASSERT_NE(line, std::string::npos) << out;
            EXPECT_NE(out.substr(line, out.find('\n', line) - line).find(path + k.reason), std::string::npos) << out;
            EXPECT_NE(out.find("Failed to convert slot. [file=" + kStem + "1.hdr]\nL0toL1A - Fail\n"),
                      std::string::npos)
                << out;
            EXPECT_NE(out.find("[RC L0toL1A]: Failed; these slots are kept whole in " + Path("l1a") + ": " +
                               kL1AStem + "0\n"),
                      std::string::npos)
                << out;
            EXPECT_EQ(out.find("processing " + kStem + "2.hdr"), std::string::npos) << out;
            EXPECT_EQ(talvtest::Listing(Path("l1a")), SlotNames(1)) << out;
        }
}

}  // namespace
