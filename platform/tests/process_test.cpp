/*
 * Starts real child processes through platform::Process and checks what parent and child see of
 * each other. The usual order is Start, then Wait or Terminate, then ExitCode or TermSignal. Most
 * children are a small helper program whose first argument picks what it does; it reports through
 * files in a temporary folder, which the test reads once the child has ended. The remaining tests
 * cover the two steps before a start: finding a program by name and splitting a command line into
 * arguments.
 */
#include "platform/process.h"
#include "platform/syserror.h"

#include "TalvTest/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using platform::Process;
using talvtest::ReadText;
using talvtest::TempFolder;

namespace {

// The test child program, built beside the tests.
std::string ChildPath() { return PLATFORM_SYS_CHILD; }

// Each part must end with a NUL; anything after the last one is dropped. Empty parts are kept, so
// "a", NUL, NUL, "b", NUL gives "a", "" and "b", and an empty argument is not lost.
std::vector<std::string> SplitAtNul(const std::string& data)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t nul; (nul = data.find('\0', start)) != std::string::npos; start = nul + 1)
        parts.push_back(data.substr(start, nul - start));
    return parts;
}

// Uses EXPECT because ASSERT returns without a value and so needs a void function. After a failed
// start the code still goes on to Wait and ExitCode, and the caller's comparison is made as well.
DWORD RunToEnd(const std::vector<std::string>& argv, const std::string& workingDir = {})
{
    Process child;
    EXPECT_TRUE(child.Start(argv, workingDir)) << platform::SystemErrorText(platform::LastErrorCode());
    EXPECT_EQ(child.Wait(10000), WAIT_OBJECT_0);
    return child.ExitCode();
}

}  // namespace

TEST(Process, ExitCodesReachTheParent)
{
    // 255 is the largest code that fits the eight bits a parent gets from wait.
    for (int code : {0, 1, 42, 255})
        EXPECT_EQ(RunToEnd({ChildPath(), "exit", std::to_string(code)}), static_cast<DWORD>(code));
}

TEST(Process, WaitTimesOutAndTerminateEndsTheChild)
{
    Process child;
    ASSERT_TRUE(child.Start({ChildPath(), "sleep", "60000"}));
    EXPECT_EQ(child.Wait(50), WAIT_TIMEOUT);
    EXPECT_TRUE(child.IsRunning());
    // A child that has not ended has no code of its own, so this value stands for "still running".
    EXPECT_EQ(child.ExitCode(), STILL_ACTIVE);

    EXPECT_TRUE(child.Terminate());
    // No Wait in between: Terminate has to have seen the end of the child before it returns.
    EXPECT_FALSE(child.IsRunning());
    EXPECT_EQ(child.TermSignal(), SIGTERM);
    // A death by signal is reported as 128 plus the signal number, as shells do: SIGTERM is 15,
    // which gives 143.
    EXPECT_EQ(child.ExitCode(), 128u + SIGTERM);
    EXPECT_EQ(child.Wait(0), WAIT_OBJECT_0);
}

TEST(Process, TerminateKillsAChildThatIgnoresTheRequest)
{
    TempFolder dir;
    Process child;
    ASSERT_TRUE(child.Start({ChildPath(), "ignore-term", dir / "ready"}));
    // The file tells that the child is set up. A request sent earlier could still end it with
    // SIGTERM, and the check for SIGKILL would fail.
    for (int i = 0; i < 10000 && !std::filesystem::exists(dir / "ready"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(child.Terminate(100));
    EXPECT_EQ(child.TermSignal(), SIGKILL);
}

// Ended, or only waiting to be reaped by whoever adopted it.
bool Gone(const std::string& pid)
{
    const std::string stat = ReadText("/proc/" + pid + "/stat");
    // The program name stands in parentheses and may itself contain one, so the last ")" is the
    // one that closes it. The state letter follows after a space: in "812 (sleep) Z" the
    // parenthesis is at 10 and the Z at 12. If there is nothing to read, no parenthesis is found
    // and the process counts as gone.
    const std::size_t end = stat.rfind(')');
    return end == std::string::npos || (end + 2 < stat.size() && stat[end + 2] == 'Z');
}

// A child in a group of its own is ended with everything it started: a
// grandchild that obeys the request and one that ignores it alike.
TEST(Process, TerminateEndsTheWholeGroup)
{
    struct Case {
        const char* name;
        const char* prefix;  // shell text before the background sleep
        int leaderSignal;
    };
    // A signal ignored by the shell stays ignored in the programs it starts, so the trap makes the
    // sleep deaf to SIGTERM as well, and both need SIGKILL.
    const Case cases[] = {{"obeys", "", SIGTERM}, {"ignores", "trap '' TERM; ", SIGKILL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const std::string pidFile = dir / "pid";
        const std::string ready = dir / "ready";
        Process child;
        // The pid goes to one file that is then renamed, so whoever sees "ready" finds the
        // complete number in it. The final wait keeps the shell alive as leader of the group.
        ASSERT_TRUE(child.Start({"/bin/sh", "-c",
                                 std::string(c.prefix) + "sleep 60 & echo $! > '" + pidFile + "'; mv '" + pidFile +
                                     "' '" + ready + "'; wait"},
                                {}, platform::ProcessGroup::kOwn));
        for (int i = 0; i < 10000 && !std::filesystem::exists(ready); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::string grandchild = ReadText(ready);
        // The newline from echo would otherwise end up inside the /proc path.
        while (!grandchild.empty() && grandchild.back() == '\n')
            grandchild.pop_back();
        ASSERT_FALSE(grandchild.empty());
        // Without a living grandchild now, finding it gone later would prove nothing.
        EXPECT_FALSE(Gone(grandchild));
        EXPECT_TRUE(child.Terminate(200));
        EXPECT_EQ(child.TermSignal(), c.leaderSignal);
        EXPECT_TRUE(Gone(grandchild)) << grandchild;
    }
}

TEST(Process, ArgumentsReachTheChildUnchangedAndNoShellRuns)
{
    TempFolder dir;
    const std::string marker = dir / "marker";
    // A shell would alter or run most of these: split at the blank, expand the star, or create the
    // marker file through one of the touch commands. The empty string and the line break check
    // that the boundaries between arguments hold too.
    const std::vector<std::string> args {
        "two words", "say \"hi\"", R"(C:\path with\trailing\)", "a;touch " + marker,
        "$(touch " + marker + ")", "`touch " + marker + "`", "*", "", "line\nbreak", "| cat",
        "grüße", "'single'"};
    std::vector<std::string> argv {ChildPath(), "echo", dir / "args"};
    argv.insert(argv.end(), args.begin(), args.end());

    EXPECT_EQ(RunToEnd(argv), 0u);
    EXPECT_EQ(SplitAtNul(ReadText(dir / "args")), args);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(Process, CommandLineSplitThenStartedKeepsQuotedArguments)
{
    TempFolder dir;
    // The program path is quoted so that a blank in it does not split it. ";rm" and "$(id)" must
    // arrive as plain words.
    const std::string line = "\"" + ChildPath() + "\" echo " + (dir / "args")
        + R"( "C:\My Data\in.he5" plain "say \"x\"" ;rm $(id))";
    EXPECT_EQ(RunToEnd(platform::SplitCommandLine(line)), 0u);
    EXPECT_EQ(SplitAtNul(ReadText(dir / "args")),
              (std::vector<std::string> {R"(C:\My Data\in.he5)", "plain", "say \"x\"", ";rm", "$(id)"}));
}

TEST(Process, ChildRunsInTheGivenFolder)
{
    TempFolder dir;
    const std::string out = dir / "cwd";
    EXPECT_EQ(RunToEnd({ChildPath(), "pwd", out}, dir.Path()), 0u);
    // Both sides are resolved, since the folder may be reached through a symbolic link while the
    // child reports the real path.
    EXPECT_EQ(std::filesystem::canonical(ReadText(out)), std::filesystem::canonical(dir.Path()));
}

TEST(Process, ChildGetsOnlyTheStandardStreamsAndDefaultSignals)
{
    TempFolder dir;
    const int leaky = open(dir.Path().c_str(), O_RDONLY);  // no O_CLOEXEC on purpose
    // A lower number would be one of the standard streams, which the child is meant to have.
    ASSERT_GE(leaky, 3);
    struct sigaction ignore {};
    struct sigaction old {};
    ignore.sa_handler = SIG_IGN;
    // An ignored signal stays ignored across exec, so the child sees the default only if the start
    // resets it.
    sigaction(SIGPIPE, &ignore, &old);

    EXPECT_EQ(RunToEnd({ChildPath(), "fds", dir / "fds"}), 0u);
    EXPECT_EQ(RunToEnd({ChildPath(), "sigpipe", dir / "sigpipe"}), 0u);
    // The old handling returns before the checks, so the rest of the test program does not run
    // with SIGPIPE ignored.
    sigaction(SIGPIPE, &old, nullptr);
    close(leaky);

    EXPECT_EQ(ReadText(dir / "fds"), "0 1 2 ");
    EXPECT_EQ(ReadText(dir / "sigpipe"), "default");
}

TEST(Process, StartFailuresAreReported)
{
    TempFolder dir;
    const std::string notExecutable = dir / "data.txt";
    std::ofstream(notExecutable) << "echo never\n";

    struct Case {
        std::vector<std::string> argv;
        std::string workingDir;
        int error;
    } cases[] {
        {{}, {}, EINVAL},
        {{dir / "missing"}, {}, ENOENT},
        {{"no-such-program-of-talv"}, {}, ENOENT},
        {{notExecutable}, {}, ENOENT},
        {{ChildPath(), "exit", "0"}, dir / "missing-folder", ENOENT},
    };
    for (const Case& c : cases) {
        Process child;
        // Cleared so that the code left by the previous case cannot pass for this one.
        platform::SetLastErrorCode(0);
        EXPECT_FALSE(child.Start(c.argv, c.workingDir));
        EXPECT_EQ(platform::LastErrorCode(), c.error);
        EXPECT_EQ(child.Wait(0), WAIT_FAILED);
    }
}

TEST(Process, ChildLeftRunningIsReapedWhenItEnds)
{
    pid_t pid = -1;
    {
        Process child;
        ASSERT_TRUE(child.Start({ChildPath(), "sleep", "100"}));
        // Copied out because the Process object ends with this block while the child is still
        // sleeping.
        pid = child.Pid();
    }
    // A zombie still answers kill(pid, 0); a reaped child does not.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (kill(pid, 0) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST(Process, ProgramsAreFoundBesideTheRunningProgram)
{
    const std::string dir = platform::ModuleDir();
    EXPECT_EQ(platform::ModulePath(), dir + "/platform_sys_tests");
    EXPECT_EQ(std::filesystem::path(ChildPath()).parent_path(), std::filesystem::path(dir));

    talvtest::ScopedEnv noPath("PATH", "/nonexistent");
    // PATH leads nowhere now, so a hit has to come from the folder of the running program. A
    // Windows-style ".exe" is dropped if needed, but upper and lower case must match.
    EXPECT_EQ(platform::FindProgram("platform_sys_child"), ChildPath());
    EXPECT_EQ(platform::FindProgram("platform_sys_child.exe"), ChildPath());
    EXPECT_EQ(platform::FindProgram("PLATFORM_SYS_CHILD"), "");
    EXPECT_EQ(platform::FindProgram(ChildPath()), ChildPath());
    EXPECT_EQ(platform::FindProgram("sh"), "");  // PATH is searched, and holds no sh now
    EXPECT_EQ(platform::FindProgram(""), "");
}

TEST(Process, FindProgramSearchesPathButNeverTheCurrentFolder)
{
    TempFolder dir;
    const std::string tool = dir / "talv-tool";
    std::ofstream(tool) << "#!/bin/sh\n";
    chmod(tool.c_str(), 0755);
    {
        // An empty entry, here before the first colon, traditionally means the current folder; the
        // search has to skip it and go on to the entries after it.
        talvtest::ScopedEnv path("PATH", ":/nonexistent:" + dir.Path());
        EXPECT_EQ(platform::FindProgram("talv-tool"), tool);
    }
    const std::string cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    // The current folder now holds the tool, so an empty entry taken in the old sense, at the
    // front or at the end, would find it.
    talvtest::ScopedEnv path("PATH", ":/nonexistent:");
    EXPECT_EQ(platform::FindProgram("talv-tool"), "");
    std::filesystem::current_path(cwd);
}

// Backslashes count only in front of a quote: each pair gives one, and an odd one left over makes
// the quote literal. So three and a quote give one backslash and a literal quote, while four and a
// quote give two backslashes and the quote opens or closes a part. The program name follows
// simpler rules: it ends at its closing quote or at a blank, and a leading blank makes it empty.
TEST(SplitCommandLine, FollowsTheWindowsRules)
{
    using Args = std::vector<std::string>;
    struct Case {
        const char* line;
        Args args;
    } cases[] {
        {"", {}},
        {"prog", {"prog"}},
        {"prog  a\tb   ", {"prog", "a", "b"}},
        {R"("C:\Program Files\TALV\WvL2Generator.exe" -autorun "D:\data\a b.he5")",
         {R"(C:\Program Files\TALV\WvL2Generator.exe)", "-autorun", R"(D:\data\a b.he5)"}},
        {R"(C:\dir\prog\"x y)", {R"(C:\dir\prog\"x)", "y"}},  // no escapes in the program name
        {R"("prog"rest a)", {"prog", "rest", "a"}},
        {R"(prog "abc" d e)", {"prog", "abc", "d", "e"}},
        {R"(prog a\\b d"e f"g h)", {"prog", R"(a\\b)", "de fg", "h"}},
        {R"(prog a\\\"b c d)", {"prog", R"(a\"b)", "c", "d"}},
        {R"(prog a\\\\"b c" d e)", {"prog", R"(a\\b c)", "d", "e"}},
        {R"(prog "ab\"c" "\\" d)", {"prog", R"(ab"c)", "\\", "d"}},
        {R"(prog "" x "")", {"prog", "", "x", ""}},
        {R"(prog "a""b")", {"prog", "a\"b"}},  // doubled quote: literal, closes the part
        {R"(prog "a""b c")", {"prog", "a\"b", "c"}},
        {R"(prog a"b"" c d)", {"prog", "ab\"", "c", "d"}},
        {R"(prog """a b""")", {"prog", "\"a", "b\""}},
        {R"(prog "unterminated arg)", {"prog", "unterminated arg"}},
        {R"(prog trailing\)", {"prog", "trailing\\"}},
        {R"(prog ;rm$(id)`x`)", {"prog", ";rm$(id)`x`"}},
        {" prog a", {"", "prog", "a"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::SplitCommandLine(c.line), c.args) << "line: " << c.line;
}
