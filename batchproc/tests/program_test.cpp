// The batch runner as a process: its private temporary folder goes when a
// signal ends it, and a later start removes the folders of instances that
// died without tidying up.
#include "TalvTest/TestSupport.h"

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

class BatchProgramTest : public talvtest::TempFolderTest {
protected:
    // The runner with the scratch folder as its TMPDIR and home.
    pid_t Start()
    {
        const std::string home = Path("home");
        fs::create_directories(home);
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("TMPDIR", Dir().c_str(), 1);
            setenv("HOME", home.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            execl(WV_BATCH_PROC, WV_BATCH_PROC, static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }

    // The runner's own folders "WvBatchProc-<pid>-*" in the scratch folder.
    std::vector<fs::path> FoldersOf(pid_t pid) const
    {
        std::vector<fs::path> found;
        const std::string prefix = "WvBatchProc-" + std::to_string(pid) + "-";
        for (const auto& entry : fs::directory_iterator(Dir()))
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                found.push_back(entry.path());
        return found;
    }

    // Waits until the runner made its folder and its window is up.
    bool WaitStarted(pid_t pid)
    {
        for (int i = 0; i < 300; ++i) {
            if (!FoldersOf(pid).empty() && talvtest::LogText().find("WvBatchProc(" + std::to_string(pid)) !=
                                                std::string::npos) {
                std::this_thread::sleep_for(500ms);
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    // Exit status after the signal; -1 when it did not end in 20 s.
    static int WaitEnd(pid_t pid)
    {
        for (int i = 0; i < 400; ++i) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
                return status;
            std::this_thread::sleep_for(50ms);
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
};

TEST_F(BatchProgramTest, ASignalRemovesTheTemporaryFolder)
{
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const pid_t pid = Start();
        ASSERT_TRUE(WaitStarted(pid));
        ASSERT_EQ(FoldersOf(pid).size(), 1u);
        kill(pid, signal);
        const int status = WaitEnd(pid);
        ASSERT_NE(status, -1);
        EXPECT_TRUE(WIFEXITED(status)) << status;
        EXPECT_TRUE(FoldersOf(pid).empty());
    }
}

TEST_F(BatchProgramTest, AStartRemovesTheFoldersOfDeadInstancesOnly)
{
    // A pid that is surely gone: a child already reaped.
    const pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    waitpid(dead, nullptr, 0);
    const fs::path stale = Dir() / ("WvBatchProc-" + std::to_string(dead) + "-a1b2c3");
    const fs::path live = Dir() / ("WvBatchProc-" + std::to_string(getpid()) + "-d4e5f6");
    const fs::path other = Dir() / "WvBatchProc-notapid-g7h8i9";
    for (const fs::path& folder : {stale, live, other}) {
        fs::create_directories(folder);
        talvtest::WriteText((folder / "L2_x").string(), "x");
    }
    const pid_t pid = Start();
    ASSERT_TRUE(WaitStarted(pid));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live / "L2_x"));
    EXPECT_TRUE(fs::exists(other / "L2_x"));
    kill(pid, SIGTERM);
    EXPECT_NE(WaitEnd(pid), -1);
}

}  // namespace
