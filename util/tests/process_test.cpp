// Starting programs: waiting or not, the stop flag, no shell, and the
// message of a start that fails.
#include "WvUtil/WvUtil.h"

#include "TalvTest/TestSupport.h"

#include "platform/messagebox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using talvtest::Exists;
using talvtest::TempFolder;

namespace {

bool WaitFor(const std::string& path, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (Exists(path))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return Exists(path);
}

// Records message-box texts and answers OK at once.
class MessageHook {
public:
    MessageHook()
    {
        m_previous = platform::SetMessageBoxHook([this](const std::string& text,
                                                        const std::string&, UINT type) {
            texts.push_back(text);
            types.push_back(type);
            return IDOK;
        });
    }
    ~MessageHook() { platform::SetMessageBoxHook(m_previous); }

    std::vector<std::string> texts;
    std::vector<UINT> types;

private:
    platform::MessageBoxHandler m_previous;
};

TEST(ProcessExecute, WaitsForTheEndWhenAsked)
{
    TempFolder dir;
    const std::string marker = dir / "done";
    const CString cmd = ("/bin/sh -c \"sleep 0.3; touch '" + marker + "'\"").c_str();
    EXPECT_EQ(WvUtil::ProcessExecute("", cmd, 0, 1, nullptr), 1);
    EXPECT_TRUE(Exists(marker));
}

TEST(ProcessExecute, ReturnsOnceStartedWithoutWaiting)
{
    TempFolder dir;
    const std::string marker = dir / "done";
    const CString cmd = ("/bin/sh -c \"sleep 2; touch '" + marker + "'\"").c_str();
    EXPECT_EQ(WvUtil::ProcessExecute("", cmd, 0, 0, nullptr), 1);
    EXPECT_FALSE(Exists(marker));
    EXPECT_TRUE(WaitFor(marker, std::chrono::seconds(20)));
}

// Ended or only waiting to be reaped by whoever adopted it.
bool Gone(const std::string& pid)
{
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const size_t end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'Z';
}

// The program's own children end with it: a shell's background sleep is
// gone when the call returns.
TEST(ProcessExecute, StopFlagEndsTheProgramAndWhatItStarted)
{
    TempFolder dir;
    const std::string marker = dir / "never";
    const std::string pidFile = dir / "sleep.pid";
    const std::string ready = dir / "ready";
    const CString cmd = ("/bin/sh -c \"sleep 30 & echo $! > '" + pidFile + "'; mv '" + pidFile + "' '" + ready +
                         "'; wait; touch '" + marker + "'\"")
                            .c_str();
    int stop = 0;
    std::thread stopper([&] {
        WaitFor(ready, std::chrono::seconds(20));
        std::atomic_ref<int>(stop).store(1);
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(WvUtil::ProcessExecute("", cmd, 0, 1, &stop), 1);
    stopper.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    std::string grandchild;
    std::ifstream(ready) >> grandchild;
    ASSERT_FALSE(grandchild.empty());
    EXPECT_TRUE(Gone(grandchild)) << grandchild;
    EXPECT_FALSE(Exists(marker));
}

TEST(ProcessExecute, CommandLineIsNeverGivenToAShell)
{
    TempFolder dir;
    const std::string odd = dir / "a;touch b$(touch c)";
    const CString cmd = ("/usr/bin/touch \"" + odd + "\"").c_str();
    EXPECT_EQ(WvUtil::ProcessExecute("", cmd, 0, 1, nullptr), 1);
    EXPECT_TRUE(Exists(odd));
    EXPECT_FALSE(Exists(dir / "b"));
    EXPECT_FALSE(Exists("b"));
    EXPECT_FALSE(Exists("c"));
}

TEST(ProcessExecute, ApplicationNameStartsTheProgram)
{
    TempFolder dir;
    // The command line names the program first, as Windows callers write it.
    EXPECT_EQ(WvUtil::ProcessExecute("/usr/bin/touch", ("touch \"" + dir / "x" + "\"").c_str(), 0,
                                     1, nullptr),
              1);
    EXPECT_TRUE(Exists(dir / "x"));
    // Or only the arguments.
    EXPECT_EQ(WvUtil::ProcessExecute("/usr/bin/touch", (dir / "y").c_str(), 0, 1, nullptr), 1);
    EXPECT_TRUE(Exists(dir / "y"));
}

TEST(ProcessExecute, StartFailureShowsTheMessageAndGivesZero)
{
    MessageHook hook;
    EXPECT_EQ(WvUtil::ProcessExecute("", "/nonexistent/WvNothing -x", 0, 1, nullptr), 0);
    ASSERT_EQ(hook.texts.size(), 1u);
    EXPECT_EQ(hook.texts[0], "CGlobal::ProcessExecute(, /nonexistent/WvNothing -x) Error");
    EXPECT_EQ(WvUtil::ProcessExecute("", "", 0, 0, nullptr), 0);
    EXPECT_EQ(hook.texts.size(), 2u);
}

TEST(AfxMessageBox, FormatsShowsWithInformationIconAndAnswersOk)
{
    MessageHook hook;
    EXPECT_EQ(WvUtil::AfxMessageBox("%s has %d bands", "L1B %n file", 8), IDOK);
    ASSERT_EQ(hook.texts.size(), 1u);
    EXPECT_EQ(hook.texts[0], "L1B %n file has 8 bands");
    EXPECT_EQ(hook.types[0], MB_OK | MB_ICONINFORMATION);
}

}  // namespace
