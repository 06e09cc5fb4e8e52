// The daily text log and the last-error text.
#include "WvUtil/TALVLog.h"
#include "WvUtil/WvLastError.h"

#include "TalvTest/TestSupport.h"

#include "platform/process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using talvtest::ReadText;
using talvtest::SetTALVValue;
using talvtest::Shell;
using talvtest::TempFolder;

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

const std::regex& Stamp()
{
    static const std::regex stamp(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d )");
    return stamp;
}

// Each test starts with the folder looked up afresh from the registry.
class DailyLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTALVValue("TALV_WORK_LOG_PATH", nullptr);
        SetTALVValue("TALV_MON_LOG_PATH", nullptr);
        TALVLog::SetLogPath("");
    }
    void TearDown() override { TALVLog::SetLogPath(""); }

    static std::string Today(const char* format) { return Shell(std::string("date +") + format); }
};

TEST_F(DailyLog, LineAndFileNameMatchDate)
{
    TempFolder dir;
    SetTALVValue("TALV_WORK_LOG_PATH", dir.Path().c_str());
    const std::string before = Shell("date '+%Y-%m-%d %H:%M:%S'");
    TALVLog::Print("WvParm(%d)::%s", 1234, "text");
    const std::string after = Shell("date '+%Y-%m-%d %H:%M:%S'");

    // Read the file of the day the line was written (a test run at midnight
    // finds it under the day before or after).
    std::string file = dir / ("TALV_" + Today("%Y%m%d") + ".log");
    if (ReadText(file).empty())
        file = dir / ("TALV_" + before.substr(0, 4) + before.substr(5, 2) + before.substr(8, 2) + ".log");
    const std::vector<std::string> lines = Lines(ReadText(file));
    ASSERT_EQ(lines.size(), 1u) << file;
    const std::string& line = lines[0];
    ASSERT_TRUE(std::regex_match(line, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d WvParm\(1234\)::text)")))
        << line;
    const std::string stamp = line.substr(0, 19);
    EXPECT_LE(before, stamp);
    EXPECT_GE(after, stamp);
    EXPECT_EQ(ReadText(file).back(), '\n');
}

TEST_F(DailyLog, MonitorFolderWhenTheWorkFolderIsMissing)
{
    TempFolder dir;
    SetTALVValue("TALV_MON_LOG_PATH", dir.Path().c_str());
    EXPECT_STREQ(TALVLog::GetRegistryLogPath(), dir.Path().c_str());
    TALVLog::Print("to the monitor folder");
    EXPECT_EQ(Lines(ReadText(dir / ("TALV_" + Today("%Y%m%d") + ".log"))).size(), 1u);
}

TEST_F(DailyLog, CurrentFolderWithoutRegistryValues)
{
    TempFolder dir;
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    EXPECT_STREQ(TALVLog::GetRegistryLogPath(), ".");
    TALVLog::Print("here");
    EXPECT_EQ(::chdir(previous), 0);
    EXPECT_EQ(Lines(ReadText(dir / ("TALV_" + Today("%Y%m%d") + ".log"))).size(), 1u);
}

TEST_F(DailyLog, FolderIsLookedUpOnceUntilSetAgain)
{
    TempFolder first, second, chosen;
    const std::string name = "TALV_" + Today("%Y%m%d") + ".log";
    SetTALVValue("TALV_WORK_LOG_PATH", first.Path().c_str());
    TALVLog::Print("one");
    SetTALVValue("TALV_WORK_LOG_PATH", second.Path().c_str());
    TALVLog::Print("two");
    EXPECT_EQ(Lines(ReadText(first / name)).size(), 2u);
    EXPECT_TRUE(ReadText(second / name).empty());

    TALVLog::SetLogPath(chosen.Path().c_str());
    TALVLog::Print("three");
    EXPECT_EQ(Lines(ReadText(chosen / name)).size(), 1u);

    TALVLog::SetLogPath("");
    TALVLog::Print("four");
    EXPECT_EQ(Lines(ReadText(second / name)).size(), 1u);
}

TEST_F(DailyLog, CallerTextCannotForgeLines)
{
    TempFolder dir;
    TALVLog::SetLogPath(dir.Path().c_str());
    TALVLog::Print("%s", "name\n2013-05-09 04:39:36 forged\tline\r");
    TALVLog::Print("ends with its own line end\n");
    const std::vector<std::string> lines = Lines(ReadText(dir / ("TALV_" + Today("%Y%m%d") + ".log")));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(20), "name\\n2013-05-09 04:39:36 forged\\tline");
    EXPECT_EQ(lines[1].substr(20), "ends with its own line end");
}

// The libraries' named loggers all write through this one tagged line.
TEST_F(DailyLog, TaggedLinesNameTheLibraryAndProcess)
{
    TempFolder dir;
    TALVLog::SetLogPath(dir.Path().c_str());
    TALVLog::PrintTagged("WvParm", "%s [%d]", "WvDataParm::ReadParameters()", 3);
    TALVLog::PrintTagged("WvDataSet", "%s", "forged\nline");
    const std::vector<std::string> lines = Lines(talvtest::ReadText(dir / ("TALV_" + Today("%Y%m%d") + ".log")));
    const std::string pid = std::to_string(getpid());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(20), "WvParm(" + pid + ")::WvDataParm::ReadParameters() [3]");
    EXPECT_EQ(lines[1].substr(20), "WvDataSet(" + pid + ")::forged\\nline");
}

TEST_F(DailyLog, MissingFolderLosesTheLineQuietly)
{
    TempFolder dir;
    TALVLog::SetLogPath((dir / "missing").c_str());
    TALVLog::Print("lost");
    EXPECT_FALSE(talvtest::Exists(dir / "missing"));
}

// A full disk (here a file size limit) cuts a line short: the part written
// is cut back off, the failure reported, and the next line starts whole.
TEST_F(DailyLog, ALineCutShortIsRemovedAndReported)
{
    TempFolder dir;
    TALVLog::SetLogPath(dir.Path().c_str());
    const std::string daily = dir / ("TALV_" + Today("%Y%m%d") + ".log");
    const std::string buffer = dir / ("TALV_" + Today("%m%d") + ".log");
    const std::string longText(300, 'z');
    struct Case {
        const std::string& file;
        bool (*print)(const std::string&);
    };
    const Case cases[] = {
        {daily, [](const std::string& text) { return TALVLog::Print("%s", text.c_str()); }},
        {buffer, [](const std::string& text) { return TALVLog::PrintBuf(text.data(), text.size()); }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.print("before"));
        const std::string before = ReadText(c.file);
        const pid_t child = talvtest::ForkChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlim_t size = before.size() + 40;
            const rlimit limit {size, size};
            return setrlimit(RLIMIT_FSIZE, &limit) == 0 && !c.print(longText);
        });
        EXPECT_EQ(talvtest::WaitChild(child), 0) << c.file;
        EXPECT_EQ(ReadText(c.file), before) << c.file;
        ASSERT_TRUE(c.print("after"));
        const std::vector<std::string> lines = Lines(ReadText(c.file));
        ASSERT_EQ(lines.size(), 2u) << c.file;
        EXPECT_EQ(lines[1].substr(20), "after") << c.file;
    }
}

TEST_F(DailyLog, PrintBufWritesToTheMonthDayFile)
{
    TempFolder dir;
    TALVLog::SetLogPath(dir.Path().c_str());
    const std::string before = Shell("date '+%Y-%m-%d %H:%M:%S'");
    TALVLog::PrintBuf("", 0);
    const char bytes[] = {'a', '\n', 'b', '\0', 'c'};
    TALVLog::PrintBuf(bytes, sizeof bytes);
    const std::string text = ReadText(dir / ("TALV_" + Today("%m%d") + ".log"));
    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 20u);
    EXPECT_LE(before, lines[0].substr(0, 19));
    EXPECT_EQ(lines[0].back(), ' ');
    EXPECT_EQ(lines[1].substr(20), std::string("a\\nb\0c", 6));
    EXPECT_TRUE(ReadText(dir / ("TALV_" + Today("%Y%m%d") + ".log")).empty());
}

// Lines of several programs and threads appended at once stay whole.
TEST_F(DailyLog, ManyWritersKeepWholeLines)
{
    TempFolder dir;
    constexpr int kProcesses = 6;
    constexpr int kLines = 400;
    // The writer programs find the folder in the registry store, as every
    // program of the system does.
    SetTALVValue("TALV_WORK_LOG_PATH", dir.Path().c_str());
    std::vector<platform::Process> writers(kProcesses);
    for (int i = 0; i < kProcesses; ++i)
        ASSERT_TRUE(writers[static_cast<size_t>(i)].Start(
            {UTIL_LOG_WRITER, "-", std::to_string(i), std::to_string(kLines)}));
    // Threads of this process write at the same time.
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
                const std::string body(static_cast<size_t>((i * 104729) % 7000), 'T');
                TALVLog::Print("writer(%d) line %d len %zu %s end", 100 + t, i, body.size(),
                               body.c_str());
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (platform::Process& w : writers) {
        w.Wait();
        EXPECT_EQ(w.ExitCode(), 0u);
    }

    std::set<std::pair<int, int>> seen;
    size_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        for (const std::string& line : Lines(ReadText(entry.path()))) {
            ++total;
            ASSERT_TRUE(std::regex_match(line.substr(0, 20), Stamp())) << line.substr(0, 120);
            int id = -1, n = -1, consumed = 0;
            size_t len = 0;
            ASSERT_EQ(std::sscanf(line.c_str() + 20, "writer(%d) line %d len %zu%n", &id, &n, &len,
                                  &consumed),
                      3)
                << line.substr(0, 120);
            const std::string rest = line.substr(20 + static_cast<size_t>(consumed) + 1);
            ASSERT_EQ(rest.size(), len + 4) << line.substr(0, 120);
            EXPECT_EQ(rest.substr(len), " end");
            if (len > 0) {  // one letter, repeated
                EXPECT_EQ(rest.find_first_not_of(rest[0]), len);
            }
            seen.emplace(id, n);
        }
    }
    EXPECT_EQ(total, static_cast<size_t>((kProcesses + 3) * kLines));
    EXPECT_EQ(seen.size(), total);
}

TEST(LastError, EmptyFirstThenTheLatestTextOfThisThread)
{
    std::thread([] {
        EXPECT_STREQ(WvUtil_GetLastError(), "");
        WvUtil_SetLastError("cannot open %s", "a.ini");
        WvUtil_SetLastError("cannot read %s (%d)", "b.ini", 2);
        EXPECT_STREQ(WvUtil_GetLastError(), "cannot read b.ini (2)");
        EXPECT_STREQ(WvUtil_GetLastError(), "cannot read b.ini (2)");  // not cleared
    }).join();

    WvUtil_SetLastError("%s", "main thread");
    std::thread([] { WvUtil_SetLastError("worker"); }).join();
    EXPECT_STREQ(WvUtil_GetLastError(), "main thread");

    const std::string longText(20000, 'x');
    WvUtil_SetLastError("%s", longText.c_str());
    EXPECT_EQ(WvUtil_GetLastError().GetLength(), 20000);
}

}  // namespace
