// The work-log uploader and the LOGTALV query process on both real
// databases. The records the uploader should store are counted by a
// Python reading of the same log files; the rows are counted by the
// database's own client.
#include "DBProcTestEnv.h"

#include "TalvTest/RecordingOwner.h"
#include "TalvTest/TestSupport.h"

#include "WvDB/WvProcLogtalv.h"
#include "WvDB/WvProcUploaderLogtalv.h"

#include "WvUtil/TALVLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

using dbtest::Db;
using dbtest::WaitFor;

// Counts the records to upload: six TAB-separated fields, a whole time
// stamp and a code of 1, -1 or 3 to 10; "<count> <failures>".
const char* const kCountRecords = R"(
import os, re, sys
out, root = sys.argv[1], sys.argv[2]
n = fails = 0
for folder, _, files in os.walk(root):
    for name in files:
        if 'VEXA_S' not in name:
            continue
        for line in open(os.path.join(folder, name), encoding='latin-1'):
            f = line.rstrip('\n').split('\t')
            if len(f) != 6 or not re.fullmatch(r'\d{4}-\d\d-\d\d \d\d:\d\d:\d\d', f[0]):
                continue
            code = int(f[4])
            if code == 1 or code == -1 or 3 <= code <= 10:
                n += 1
                fails += code != 1
open(out, 'w').write('%d %d' % (n, fails))
)";

// The opens the kernel reports in a set of folders: listings of each folder
// and opens of each file in it, counted by inotify.
class OpenCounter {
public:
    OpenCounter() : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~OpenCounter() { ::close(m_fd); }
    bool Watch(const std::string& folder)
    {
        const int wd = inotify_add_watch(m_fd, folder.c_str(), IN_OPEN);
        if (wd < 0)
            return false;
        m_folders[wd] = folder;
        return true;
    }
    // Opens since the last call: "<folder>" for a listing, "<folder>/<name>"
    // for a file.
    std::map<std::string, int> Take()
    {
        std::map<std::string, int> opens;
        alignas(inotify_event) char buffer[65536];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                const std::string& folder = m_folders[e->wd];
                if (e->len == 0)
                    ++opens[folder];
                else if ((e->mask & IN_ISDIR) == 0)
                    ++opens[folder + "/" + e->name];
                p += sizeof(inotify_event) + e->len;
            }
        }
        return opens;
    }

private:
    int m_fd;
    std::map<int, std::string> m_folders;
};

class Uploader : public dbtest::DbProcTest {
protected:
    void SetUp() override
    {
        dbtest::DbProcTest::SetUp();
        if (HasFatalFailure())
            return;
        Clear("LOGTALV");
        const CTime now = CTime::GetCurrentTime();
        m_month = CTime(now.GetYear(), now.GetMonth(), 1, 1, 0, 0);
        CString sub;
        sub.Format("/%04d/%02d", now.GetYear(), now.GetMonth());
        m_monthFolder = m_logs.Path() + sub.str();
        std::filesystem::create_directories(m_monthFolder);
        talvtest::SetTALVValue("TALV_WORK_LOG_PATH", m_logs.Path().c_str());
        talvtest::SetTALVValue("TALV_LOG_CHECKTIME", "1");
    }

    // A record line at second s of the month's first hour.
    std::string Line(int s, int machine, int group, int code, const std::string& text) const
    {
        const CTime t = m_month + CTimeSpan(0, 0, 0, s);
        return std::string(t.Format("%Y-%m-%d %H:%M:%S").str()) + "\t" + std::to_string(machine) + "\t" +
               std::to_string(group) + "\t7\t" + std::to_string(code) + "\t" + text + "\n";
    }
    void Append(const std::string& server, const std::string& lines) const
    {
        std::ofstream(m_monthFolder + "/VEXA_S" + server + "_20000101.log", std::ios::app) << lines;
    }
    // The Python count of records to upload and of failures among them.
    std::pair<int, int> Expected() const
    {
        std::string out;
        EXPECT_EQ(talvtest::RunPythonText(m_scratch, kCountRecords, {m_logs.Path()}, &out), 0);
        int n = 0;
        int fails = 0;
        std::sscanf(out.c_str(), "%d %d", &n, &fails);
        return {n, fails};
    }
    int Rows() const { return CliCount("SELECT COUNT(*) FROM LOGTALV"); }
    // Waits for n whole passes begun since opens watched the month's
    // folder: a pass lists the folder, and is over once the uploader is idle
    // after that.
    bool WaitForPasses(OpenCounter& opens, const WvProcUploaderLogtalv& up, int n) const
    {
        int listings = 0;
        return WaitFor([&] {
            listings += opens.Take()[m_monthFolder];
            return listings >= n && up.IsIdle();
        });
    }

    // Two servers whose records interleave in time, every kind of code, two
    // records in one second, a group without a module letter of its own, a
    // line that is no record and one longer than a read buffer.
    void WriteFirstLogs() const
    {
        Append("00", Line(10, 0, 1, 1, "step done") + Line(11, 0, 5, -1, "step failed") +
                         Line(12, 0, 0, 0, "started") + Line(13, 0, 0, 2, "trace") + Line(14, 0, 2, 11, "other") +
                         Line(15, 0, 2, -2, "other") + Line(20, 0, 2, 4, "quote ' and ; kept") +
                         Line(20, 0, 0, 1, "same second") + "not a record line\n" +
                         Line(30, 0, 0, 10, std::string(400, 'x')));
        Append("01", Line(5, 1, 0, 1, "older than server 0") + Line(25, 1, 1, 3, "between") +
                         Line(40, 1, 1, 1, "newest"));
    }

    std::unique_ptr<WvProcUploaderLogtalv> StartUploader()
    {
        auto up = std::make_unique<WvProcUploaderLogtalv>(&m_owner);
        up->SetConnectInfo(m_info);
        up->SetData(nullptr);
        up->Start();
        return up;
    }

    talvtest::TempFolder m_logs{"talv-logs-"};
    talvtest::TempFolder m_scratch;
    std::string m_monthFolder;
    CTime m_month;
    RecordingOwner m_owner;
};

TEST_P(Uploader, StoresEveryEligibleRecordOnceAndThenOnlyNewLines)
{
    WriteFirstLogs();
    const auto [expected, fails] = Expected();
    ASSERT_EQ(expected, 8);

    auto up = StartUploader();
    ASSERT_TRUE(WaitFor([&] { return Rows() >= expected && up->IsIdle(); })) << Rows();
    EXPECT_EQ(CliCount("SELECT COUNT(*) FROM LOGTALV WHERE LOG_DONE = 'N'"), fails);
    // Group 5 keeps the module letter of the record before it.
    EXPECT_EQ(Cli("SELECT LOG_MODULE FROM LOGTALV WHERE LOG_MSG = 'step failed'"), "P");
    EXPECT_EQ(Cli("SELECT COUNT(*) FROM LOGTALV WHERE LOG_MSG = 'quote '' and ; kept'"), "1");
    EXPECT_EQ(CliCount("SELECT COUNT(*) FROM LOGTALV WHERE LOG_MSG = 'older than server 0'"), 1);

    // Three new lines, two to upload; earlier lines are not stored again.
    Append("00", Line(50, 0, 0, 1, "new one") + Line(51, 0, 0, 2, "new trace") + Line(52, 0, 1, 5, "new two"));
    const int now = Expected().first;
    ASSERT_EQ(now, expected + 2);
    ASSERT_TRUE(WaitFor([&] { return Rows() >= now; })) << Rows();
    {
        OpenCounter passes;
        ASSERT_TRUE(passes.Watch(m_monthFolder));
        ASSERT_TRUE(WaitForPasses(passes, *up, 2));
    }
    EXPECT_EQ(Rows(), now);
    up.reset();

    // A new uploader on the stored table adds nothing already there.
    OpenCounter passes;
    ASSERT_TRUE(passes.Watch(m_monthFolder));
    up = StartUploader();
    ASSERT_TRUE(WaitForPasses(passes, *up, 2));
    EXPECT_EQ(Rows(), now);
    EXPECT_EQ(up->GetPendingCount(), 0);
}

// A path with a byte of no UTF-8 character, a UTF-8 text longer than
// LOG_MSG whose 1000th byte falls inside a character, and a record the
// server refuses for its text (a check the test adds): the first two are
// stored (U+FFFD for the byte, the first 1000 characters), the third is set
// aside with its reason in the daily log, and every record after them
// arrives, also one appended later.
TEST_P(Uploader, ARecordTheServerRefusesHoldsUpNoOther)
{
    const bool server = GetParam() == Db::PostgreSQL;
    Cli(server ? "ALTER TABLE LOGTALV ADD CONSTRAINT LOGTALV_REFUSE CHECK (LOG_MSG <> 'refused')"
               : "CREATE TRIGGER LOGTALV_REFUSE BEFORE INSERT ON LOGTALV WHEN NEW.LOG_MSG = 'refused'"
                 " BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
    struct Undo {
        std::function<void()> run;
        ~Undo() { run(); }
    } undo{[&] {
        Cli(server ? "ALTER TABLE LOGTALV DROP CONSTRAINT LOGTALV_REFUSE" : "DROP TRIGGER LOGTALV_REFUSE");
        TALVLog::SetLogPath("");
    }};
    TALVLog::SetLogPath(m_scratch.Path().c_str());

    std::string longText = "x";
    for (int i = 0; i < 1200; ++i)
        longText += "\xC3\xA9";  // U+00E9, two bytes
    Append("00", Line(10, 0, 0, 1, "/data/caf\xE9/x.he5") + Line(11, 0, 0, 1, longText) +
                     Line(12, 0, 0, -1, "refused") + Line(13, 0, 0, 1, "after them"));
    auto up = StartUploader();
    ASSERT_TRUE(WaitFor([&] { return Rows() == 3 && up->IsIdle() && up->GetPendingCount() == 0; })) << Rows();
    Append("00", Line(20, 0, 0, 1, "appended later"));
    ASSERT_TRUE(WaitFor([&] { return Rows() == 4; })) << Rows();

    const std::string hex = server ? "encode(convert_to(LOG_MSG, 'UTF8'), 'hex')" : "lower(hex(LOG_MSG))";
    // "/data/caf", U+FFFD, "/x.he5".
    EXPECT_EQ(Cli("SELECT " + hex + " FROM LOGTALV WHERE LOG_MSG LIKE '/data/caf%'"),
              "2f646174612f636166efbfbd2f782e686535");
    const std::string lengths = server ? "char_length(LOG_MSG) || ' ' || octet_length(LOG_MSG)"
                                       : "length(LOG_MSG) || ' ' || length(CAST(LOG_MSG AS BLOB))";
    EXPECT_EQ(Cli("SELECT " + lengths + " FROM LOGTALV WHERE LOG_MSG LIKE 'x%'"), "1000 1999");
    EXPECT_EQ(Cli("SELECT COUNT(*) FROM LOGTALV WHERE LOG_MSG IN ('after them', 'appended later', 'refused')"), "2");
    EXPECT_EQ(up->GetPendingCount(), 0);

    std::string log;
    for (const auto& entry : std::filesystem::directory_iterator(m_scratch.Path()))
        if (entry.path().filename().string().starts_with("TALV_"))
            log += talvtest::ReadText(entry.path().string());
    const std::string when = std::string((m_month + CTimeSpan(0, 0, 0, 12)).Format("%Y-%m-%d %H:%M:%S").str());
    const size_t line = log.find("LOGTALV record of " + when + " from \"Unknown\" set aside: ");
    ASSERT_NE(line, std::string::npos) << log;
    EXPECT_NE(log.find(server ? "logtalv_refuse" : "refused by the test", line), std::string::npos) << log;
    // Set aside once, not on every pass.
    EXPECT_EQ(log.find("set aside", log.find('\n', line)), std::string::npos) << log;
}

TEST_P(Uploader, ReadsNoFileThroughALinkOutOfTheLogFolder)
{
    talvtest::TempFolder outside;
    std::ofstream(outside / "VEXA_S07_20000101.log") << Line(10, 0, 0, 1, "outside");
    std::filesystem::create_symlink(outside / "VEXA_S07_20000101.log", m_monthFolder + "/VEXA_S07_link.log");
    std::filesystem::create_directory_symlink(outside.Path(), m_monthFolder + "/linked");
    Append("00", Line(11, 0, 0, 1, "inside"));

    auto up = StartUploader();
    ASSERT_TRUE(WaitFor([&] { return Rows() >= 1 && up->IsIdle(); }));
    OpenCounter passes;
    ASSERT_TRUE(passes.Watch(m_monthFolder));
    ASSERT_TRUE(WaitForPasses(passes, *up, 1));
    EXPECT_EQ(Cli("SELECT LOG_MSG FROM LOGTALV"), "inside");
}

TEST_P(Uploader, RefusesToRunWithoutAnAbsoluteLogFolder)
{
    for (const char* folder : {"", "relative/logs"}) {
        SCOPED_TRACE(folder);
        talvtest::SetTALVValue("TALV_WORK_LOG_PATH", folder);
        RecordingOwner owner;
        WvProcUploaderLogtalv up(&owner);
        up.SetConnectInfo(m_info);
        up.Start();
        ASSERT_TRUE(owner.WaitForExit());
        EXPECT_EQ(up.GetErrorCode(), -1);
        EXPECT_EQ(up.GetErrorMessage().str(), "Query Mtdata Table: None Products Generated");
    }
}

TEST_P(Uploader, CheckTimeFallsBackToThirtySecondsAndIsAtLeastOne)
{
    const std::pair<const char*, int> cases[] = {{"abc", 30}, {"0", 1}, {"-4", 1}, {"7", 7}};
    for (const auto& [text, seconds] : cases) {
        talvtest::SetTALVValue("TALV_LOG_CHECKTIME", text);
        EXPECT_EQ(WvProcUploaderLogtalv(nullptr).GetCheckTime(), seconds) << text;
    }
}

TEST_P(Uploader, ADatabaseDownMidRunLosesNothing)
{
    if (m_server == nullptr)
        GTEST_SKIP() << "the embedded file cannot be stopped";
    Append("00", Line(10, 0, 0, 1, "first"));
    auto up = StartUploader();
    ASSERT_TRUE(WaitFor([&] { return Rows() == 1 && up->IsIdle(); }));

    ASSERT_TRUE(m_server->Stop());
    Append("00", Line(20, 0, 0, 1, "while down") + Line(21, 0, 0, -1, "while down too"));
    ASSERT_TRUE(WaitFor([&] { return up->GetPendingCount() == 2; }));
    std::string why;
    ASSERT_TRUE(m_server->Start(&why)) << why;
    ASSERT_TRUE(WaitFor([&] { return Rows() == 3; })) << Rows();
    EXPECT_EQ(up->GetPendingCount(), 0);
}

// Two years of logs, two servers a month: once stored, a pass lists only the
// newest month and reads only the file that grew, also in a new uploader
// on the stored table.
TEST_P(Uploader, APassReadsOnlyWhatIsNewInALongLogTree)
{
    constexpr int kMonths = 24;
    constexpr int kLines = 5;
    std::vector<std::string> folders;
    CTime month = m_month;
    for (int i = 0; i < kMonths; ++i) {
        CString sub;
        sub.Format("/%04d/%02d", month.GetYear(), month.GetMonth());
        const std::string folder = m_logs.Path() + sub.str();
        std::filesystem::create_directories(folder);
        for (const char* server : {"00", "01"}) {
            std::ofstream out(folder + "/VEXA_S" + server + "_" + month.Format("%Y%m01").str() + ".log");
            for (int s = 0; s < kLines; ++s)
                out << std::string((month + CTimeSpan(0, 0, 0, s)).Format("%Y-%m-%d %H:%M:%S").str()) + "\t0\t0\t7\t1\tpass\n";
        }
        folders.push_back(folder);
        // The first of the month before.
        month = month - CTimeSpan(1, 0, 0, 0);
        month = CTime(month.GetYear(), month.GetMonth(), 1, 1, 0, 0);
    }
    const std::string grows = m_monthFolder + "/VEXA_S00_" + m_month.Format("%Y%m01").str() + ".log";
    int stored = kMonths * 2 * kLines;
    ASSERT_EQ(Expected().first, stored);

    OpenCounter opens;
    for (const std::string& folder : folders)
        ASSERT_TRUE(opens.Watch(folder)) << folder;
    // Each new line is stored by a pass of its own.
    const auto appendAndWait = [&](auto& up) {
        std::ofstream(grows, std::ios::app) << Line(100 + stored, 0, 0, 1, "grown");
        ++stored;
        ASSERT_TRUE(WaitFor([&] { return Rows() == stored && up->IsIdle(); })) << Rows();
    };

    auto up = StartUploader();
    ASSERT_TRUE(WaitFor([&] { return Rows() == stored && up->IsIdle(); })) << Rows();
    const std::map<std::string, int> first = opens.Take();
    EXPECT_EQ(first.count(folders.back()), 1u);  // the whole tree, read once
    for (int i = 0; i < 3; ++i)
        appendAndWait(up);
    std::map<std::string, int> later = opens.Take();
    EXPECT_EQ(later.size(), 2u);
    EXPECT_GE(later[m_monthFolder], 3);
    EXPECT_GE(later[grows], 3);
    up.reset();

    // A new uploader starts at the month of the newest stored row.
    up = StartUploader();
    for (int i = 0; i < 2; ++i)
        appendAndWait(up);
    up.reset();
    later = opens.Take();
    EXPECT_GE(later[m_monthFolder], 2);
    EXPECT_GE(later[grows], 2);
    EXPECT_EQ(later.erase(m_monthFolder) + later.erase(grows) + later.erase(m_monthFolder + "/VEXA_S01_" +
                                                                            m_month.Format("%Y%m01").str() + ".log"),
              3u);
    EXPECT_TRUE(later.empty()) << later.begin()->first;
    EXPECT_EQ(Rows(), stored);
}

INSTANTIATE_TEST_SUITE_P(Databases, Uploader, ::testing::Values(Db::SQLite, Db::PostgreSQL), dbtest::DbName);

// ---- the query process ----

using LogQuery = dbtest::DbProcTest;

TEST_P(LogQuery, InsertsThenReadsEveryMatchingRowOncePageByPage)
{
    Clear("LOGTALV");
    const CTime base(2020, 5, 1, 0, 0, 0);
    WvDataLogtalv rows;
    for (int i = 0; i < 61; ++i)
        rows.SetData(base + CTimeSpan(0, 0, i, 0), "10.0.0.1", "H", "Y", "row " + CString(std::to_string(i).c_str()));
    rows.SetData(base, "10.0.0.1", "H", "it's  odd", "status with a quote");
    rows.SetData(base + CTimeSpan(1, 0, 0, 0), "10.0.0.1", "H", "N", "outside the range");
    {
        RecordingOwner owner;
        WvProcLogtalv insert(&owner);
        insert.SetConnectInfo(m_info);
        insert.SetData(&rows);
        insert.Start();
        ASSERT_TRUE(owner.WaitForExit());
        EXPECT_EQ(insert.GetErrorCode(), 1) << insert.GetError().str();
    }
    ASSERT_EQ(CliCount("SELECT COUNT(*) FROM LOGTALV"), 63);

    struct Case {
        CString status;
        int rows;
    };
    // LOG_DONE holds one character: the quoted status matches nothing, as
    // passed, and breaks nothing.
    for (const Case& c : {Case{"Y", 61}, Case{"", 62}, Case{"it's  odd", 0}}) {
        SCOPED_TRACE(c.status.str());
        WvDataLogtalv result;
        result.SetData(base, base + CTimeSpan(0, 2, 0, 0), c.status);
        RecordingOwner owner;
        WvProcLogtalv query(&owner);
        query.SetConnectInfo(m_info);
        query.SetData(&result);
        query.Start();
        ASSERT_TRUE(owner.WaitForExit());
        EXPECT_EQ(query.GetErrorCode(), 1);
        ASSERT_EQ(result.GetDataCount(), c.rows);
        std::set<std::string> seen;
        for (int i = 0; i < result.GetDataCount(); ++i)
            seen.insert(result.GetData(i)->GetLogmsg().str());
        EXPECT_EQ(static_cast<int>(seen.size()), c.rows);
        EXPECT_EQ(result.GetData(c.rows), nullptr);
        EXPECT_EQ(result.GetData(-1), nullptr);
        // The paging values are the callers'.
        EXPECT_EQ(query.GetPageCount(), 0);
        EXPECT_EQ(query.GetRecordCount(), 0);
    }
}

TEST_P(LogQuery, AFailedConnectionOrAMissingHolderIsAFailure)
{
    WvDataLogtalv result;
    result.SetData(CTime(0), CTime(0), "");
    for (bool holder : {false, true}) {
        RecordingOwner owner;
        WvProcLogtalv query(&owner);
        if (holder) {
            query.SetConnectInfo(WvDBConnectInfo::PostgreSQL("127.0.0.1", talvtest::FreePort(), "talv", "x", "y"));
            query.SetData(&result);
        }
        query.Start();
        ASSERT_TRUE(owner.WaitForExit());
        EXPECT_EQ(query.GetErrorCode(), -1);
        EXPECT_EQ(query.GetErrorMessage().str(), "Query Mtdata Table: None Products Generated");
        // A second start does not run the statement again.
        const size_t notices = owner.Count();
        DWORD exitCode = 0;
        ASSERT_EQ(query.Stop(exitCode), 1);
        query.Start();
        ASSERT_TRUE(owner.WaitForExits(2));
        EXPECT_EQ(owner.Count(), notices + 1);
    }
    EXPECT_EQ(result.GetDataCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Databases, LogQuery, ::testing::Values(Db::SQLite, Db::PostgreSQL), dbtest::DbName);

}  // namespace
