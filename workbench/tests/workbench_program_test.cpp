// TALV as a process: its private temporary folder goes when a signal ends
// it, and a start removes the empty folders that dead instances left, never
// one that holds results nor one of a running instance.
#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class WorkbenchProgramTest : public talvtest::TempFolderTest {
protected:
    // The workbench, offscreen, with the test's folder as its TMPDIR.
    pid_t Start()
    {
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("TMPDIR", Dir().c_str(), 1);
            unsetenv("XDG_RUNTIME_DIR");
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            execl(TALV, TALV, static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }

    // The workbench's own folders "TALV-<pid>-*".
    std::vector<fs::path> FoldersOf(pid_t pid) const
    {
        std::vector<fs::path> found;
        const std::string prefix = "TALV-" + std::to_string(pid) + "-";
        for (const auto& entry : fs::directory_iterator(Dir()))
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                found.push_back(entry.path());
        return found;
    }

    bool WaitStarted(pid_t pid)
    {
        for (int i = 0; i < 400; ++i) {
            if (!FoldersOf(pid).empty()) {
                std::this_thread::sleep_for(300ms);
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    static int WaitEnd(pid_t pid) { return talvtest::WaitChildEnd(pid); }
};

TEST_F(WorkbenchProgramTest, ASignalRemovesTheEmptyTemporaryFolder)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const pid_t pid = Start();
        ASSERT_TRUE(WaitStarted(pid));
        ASSERT_EQ(FoldersOf(pid).size(), 1u);
        kill(pid, signal);
        const int status = WaitEnd(pid);
        ASSERT_NE(status, -1);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "ended as the signal ends it: " << status;
        EXPECT_TRUE(FoldersOf(pid).empty());
    }
}

TEST_F(WorkbenchProgramTest, AStartRemovesTheEmptyFoldersOfDeadInstancesOnly)
{
    // A pid that is surely gone: a child already reaped.
    const pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    waitpid(dead, nullptr, 0);
    const fs::path stale = Dir() / ("TALV-" + std::to_string(dead) + "-a1b2c3");
    const fs::path results = Dir() / ("TALV-" + std::to_string(dead) + "-d4e5f6");
    const fs::path live = Dir() / ("TALV-" + std::to_string(getpid()) + "-g7h8i9");
    const fs::path other = Dir() / "TALV-notapid-j1k2l3";
    for (const fs::path& folder : {stale, results, live, other})
        fs::create_directories(folder);
    talvtest::WriteText((results / "bandmath.he5").string(), "a result the user kept");
    const pid_t pid = Start();
    ASSERT_TRUE(WaitStarted(pid));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_EQ(talvtest::ReadText((results / "bandmath.he5").string()), "a result the user kept");
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(other));
    kill(pid, SIGTERM);
    EXPECT_NE(WaitEnd(pid), -1);
}

}  // namespace
