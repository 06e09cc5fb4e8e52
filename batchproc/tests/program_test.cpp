// The batch runner as a process: its private temporary folder goes when a
// signal ends it, also in the middle of a run, whose children end with it;
// a later start removes the folders of instances that died without tidying
// up.
#include "TalvTest/TestSupport.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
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
    // The runner with the scratch folder as its TMPDIR and home; program
    // and its arguments in place of the batch runner when given.
    pid_t Start(const std::vector<std::string>& command = {WV_BATCH_PROC})
    {
        const std::string home = Path("home");
        fs::create_directories(home);
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("TMPDIR", Dir().c_str(), 1);
            setenv("HOME", home.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            std::vector<char*> argv;
            for (const std::string& arg : command)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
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

    static int WaitEnd(pid_t pid) { return talvtest::WaitChildEnd(pid); }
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

// A line of the daily log from the runner pid that holds text.
bool Logged(pid_t pid, const std::string& text)
{
    std::istringstream log(talvtest::LogText());
    const std::string from = "WvBatchProc(" + std::to_string(pid) + ")::";
    for (std::string line; std::getline(log, line);)
        if (line.find(from) != std::string::npos && line.find(text) != std::string::npos)
            return true;
    return false;
}

// A process that has ended (a zombie not yet reaped by its new parent has
// ended too).
bool Gone(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

TEST_F(BatchProgramTest, ASignalDuringARunEndsItsChildrenAndThenTheProgram)
{
    // Each child leaves a grandchild that sleeps as long, as a program that
    // starts one of its own does; both record their pids.
    const fs::path bin = Dir() / "bin";
    fs::create_directories(bin);
    fs::create_directories(Dir() / "out");
    const std::string pids = Path("pids");
    std::ofstream(bin / "TALV") << "#!/bin/sh\n"
                                << "sleep 120 &\n"
                                << "echo $! >> '" << pids << "'\n"
                                << "echo $$ >> '" << pids << "'\n"
                                << "wait\n";
    fs::permissions(bin / "TALV", fs::perms::owner_all);
    std::vector<std::string> files;
    for (const char* name : {"a.he5", "b.he5", "c.he5"})
        files.push_back(Path(name) + "|1|2011-04-01T03:05:00|1");
    ASSERT_EQ(talvtest::RunPython(PRODUCTS_FIXTURE, files), 0);

    const pid_t pid = Start({BATCHPROC_SIGNAL_RUN, bin.string(), Path("out"), Path("settings"), Path("a.he5"),
                             Path("b.he5"), Path("c.he5")});
    // Two workers: two children and their grandchildren.
    std::vector<pid_t> started;
    for (int i = 0; i < 400 && started.size() < 4; ++i) {
        std::this_thread::sleep_for(50ms);
        started.clear();
        std::ifstream in(pids);
        for (pid_t p = 0; in >> p;)
            started.push_back(p);
    }
    ASSERT_EQ(started.size(), 4u);
    ASSERT_EQ(FoldersOf(pid).size(), 1u);

    const auto signalled = std::chrono::steady_clock::now();
    kill(pid, SIGTERM);
    const int status = WaitEnd(pid);
    ASSERT_NE(status, -1);
    // Within the children's grace and a few turns of the workers.
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, 6s);
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_TRUE(FoldersOf(pid).empty());
    for (pid_t child : started)
        EXPECT_TRUE(Gone(child)) << child;
    // No third child was started, and the log says how the run ended.
    std::this_thread::sleep_for(200ms);
    std::ifstream in(pids);
    int count = 0;
    for (pid_t p = 0; in >> p;)
        ++count;
    EXPECT_EQ(count, 4);
    EXPECT_TRUE(Logged(pid, "Ended by signal 15"));
    EXPECT_TRUE(Logged(pid, "[Exp] Fail: " + Path("a.he5") + " (ended with the batch runner)"));
    EXPECT_TRUE(Logged(pid, "Run stopped: 3 files: 2 Fail, 1 not run")) << talvtest::LogText();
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
