// The query processes on both real databases: every matching row once,
// page by page, and the telemetry holder fetching only newer rows.
#include "DBProcTestEnv.h"

#include "TalvTest/RecordingOwner.h"
#include "TalvTest/TestSupport.h"

#include "WvDB/WvProcQuery.h"

#include "WvUtil/WvUtil.h"

#include "WvDBQuery.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

using dbtest::Db;

// Puts rows into a real database, lets a query process fetch them into a holder, and checks what
// the holder then contains. Rows go in through Insert or InsertWithKey, each on a connection of
// its own. Run starts a process on the same connection settings, waits for its exit notice and
// returns its outcome code. The database cases clear their table first, because they compare exact
// row counts. The page bounds and the Qrts hours are checked without a database.
class Query : public dbtest::DbProcTest {
protected:
    template <class Row>
    void Insert(const char* table, const Row& row)
    {
        WvDAO dao;
        dao.SetConnectInfo(m_info);
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on
        // without the row.
        ASSERT_EQ(dao.ConnectDB(), 1);
        ASSERT_EQ(wvdb::DAOAccess::Execute(dao, wvdb::InsertQuery(wvdb::DAOAccess::GetDialect(dao), table, row)), 1)
            << dao.GetError().str();
    }
    // A row with its own key (for tables without a key sequence).
    template <class Row>
    void InsertWithKey(const char* table, const Row& row)
    {
        std::string columns;
        std::string marks;
        std::vector<wvdb::Param> params;
        // Names, marks and values grow in one callback, so the nth mark always belongs to the nth
        // value. Three writable columns A, B and C give "A, B, C" and "?, ?, ?".
        Row::Columns(row, [&](const char* column, const auto& member, bool writable) {
            if (!writable)
                return;
            columns += (columns.empty() ? "" : ", ") + std::string(column);
            marks += marks.empty() ? "?" : ", ?";
            params.push_back(wvdb::ParamOf(member));
        });
        try {
            wvdb::Connection db;
            db.Open(m_info);
            wvdb::Statement s(db, "INSERT INTO " + std::string(table) + " (" + columns + ") VALUES (" + marks + ")");
            for (const auto& p : params)
                s.Bind(p);
            s.Execute();
        } catch (CDBException* e) {
            // ADD_FAILURE does not return, so the exception, thrown as a pointer, still reaches
            // its Delete.
            ADD_FAILURE() << e->m_strError.str();
            e->Delete();
        }
    }
    // Runs the process over the holder; its outcome code. The paging values
    // are the callers' and stay as they were.
    template <class Process, class Holder>
    int Run(Holder& holder)
    {
        // Declared before the process so that it is destroyed after it.
        RecordingOwner owner;
        Process process(&owner);
        process.SetConnectInfo(m_info);
        process.SetData(&holder);
        process.Start();
        // The outcome code and the holder are read only after the exit notice, when the process
        // has finished with them.
        EXPECT_TRUE(owner.WaitForExit());
        EXPECT_EQ(process.GetRecordCount(), 0);
        EXPECT_EQ(process.GetPageCount(), 0);
        EXPECT_EQ(process.GetCurrentPageNo(), -1);
        return process.GetErrorCode();
    }
};

TEST_P(Query, UserProductsComeOncePageByPage)
{
    Clear("MTDATAUSER");
    const CTime base(2019, 3, 1, 0, 0, 0);
    for (int i = 0; i < 61; ++i) {
        WvTableMtdatauser row;
        row.SetScandate(base + CTimeSpan(0, 0, i, 0));
        row.SetFilenm(CString(("f" + std::to_string(i)).c_str()));
        Insert("MTDATAUSER", row);
    }
    struct Case {
        int minutes;  // of the range from base
        int rows;
    };
    // Both ends of the range count: minutes 0 to 60 are 61 rows, 0 to 29 are 30, and 0 to 31 are
    // 32.
    for (const Case& c : {Case{60, 61}, Case{29, 30}, Case{31, 32}}) {
        WvDataMtdatauser holder;
        holder.SetData(base, base + CTimeSpan(0, 0, c.minutes, 0), 0);
        EXPECT_EQ(Run<WvProcMtdatauser>(holder), 1);
        ASSERT_EQ(holder.GetDataCount(), c.rows);
        std::set<std::string> names;
        for (int i = 0; i < holder.GetDataCount(); ++i)
            names.insert(holder.GetData(i)->GetFilenm().str());
        // The row count alone would miss one row read twice in place of another; the names differ
        // per row, so a repeat makes the set smaller.
        EXPECT_EQ(static_cast<int>(names.size()), c.rows);
        // Newest first.
        EXPECT_EQ(holder.GetData(0)->GetScandate(), base + CTimeSpan(0, 0, c.minutes, 0));
    }
    // One time unset: no time condition.
    WvDataMtdatauser all;
    // As an end bound, base would let in only the row of minute 0; all 61 rows show that it was
    // dropped too.
    all.SetData(CTime(0), base, 0);
    EXPECT_EQ(Run<WvProcMtdatauser>(all), 1);
    EXPECT_EQ(all.GetDataCount(), 61);
}

TEST_P(Query, TelemetryHolderFetchesTheLastHoursThenOnlyNewerRows)
{
    Clear("STTM");
    // Read once, so that the stored times and the expected last time derive from the same second.
    const CTime now = CTime::GetCurrentTime();
    int key = 0;
    const auto add = [&](int minutesAgo, int code, int freq) {
        WvTableSttm row;
        row.SetSttmseq(++key);
        row.SetTmtime(now - CTimeSpan(0, 0, minutesAgo, 0));
        row.SetTmcd(code);
        row.SetTmfreq(freq);
        InsertWithKey("STTM", row);
    };
    // 1800 minutes are 30 hours. The 500 here and the 900 of signal 2 would both show up in the
    // maximum if their rows were fetched.
    add(30 * 60, 1, 500);  // older than a day
    add(120, 1, 7);
    add(60, 1, -3);
    add(30, 1, 12);
    add(20, 2, 900);  // another signal

    WvDataSttm holder;
    // An empty holder starts with the limits reversed, so the first value fetched replaces both.
    EXPECT_EQ(holder.GetMin(), INT_MAX);
    EXPECT_EQ(holder.GetMax(), INT_MIN);
    EXPECT_EQ(Run<WvProcSttm>(holder), 1);
    ASSERT_EQ(holder.GetDataCount(), 3);
    EXPECT_EQ(holder.GetMin(), -3);
    EXPECT_EQ(holder.GetMax(), 12);
    EXPECT_EQ(holder.GetLastTime(), now - CTimeSpan(0, 0, 30, 0));

    // The same holder runs again: its last time is 30 minutes ago, so only this row is newer.
    // Reading the earlier three again and appending them would give 7 rows, not 4.
    add(10, 1, 40);
    EXPECT_EQ(Run<WvProcSttm>(holder), 1);
    ASSERT_EQ(holder.GetDataCount(), 4);
    EXPECT_EQ(holder.GetData(3)->GetTmfreq(), 40);
    EXPECT_EQ(holder.GetMax(), 40);
}

// The hours are counted back from the database's own clock: a server whose
// zone is UTC, while this program's zone is an hour or two ahead of it.
TEST_P(Query, TelemetryHoursEndAtTheDatabasesCurrentDate)
{
    if (GetParam() != Db::PostgreSQL)
        GTEST_SKIP() << "the embedded database keeps this program's clock";
    // The client library reads PGTZ when it connects, so this must be set before the connections
    // below and stay in scope until the process has run.
    const talvtest::ScopedEnv zone("PGTZ", "UTC");
    ASSERT_EQ(Cli("SHOW TIME ZONE"), "UTC");
    Clear("STTM");
    const CTime databaseNow = WvUtil::GetCurrentTimeUTC(nullptr);
    // Without this gap the two clocks would agree and the test could not tell which one was used.
    // The 59 leaves room for a second passing between the two readings.
    ASSERT_GE((CTime::GetCurrentTime() - databaseNow).GetTotalMinutes(), 59);
    int key = 0;
    // By a program clock one hour ahead, these rows would be 90 and 150 minutes old and a one-hour
    // query would find neither. By the database's clock the first is inside the hour.
    for (const auto& [minutesAgo, freq] : {std::pair{30, 1}, std::pair{90, 2}}) {
        WvTableSttm row;
        row.SetSttmseq(++key);
        row.SetTmtime(databaseNow - CTimeSpan(0, 0, minutesAgo, 0));
        row.SetTmcd(1);
        row.SetTmfreq(freq);
        InsertWithKey("STTM", row);
    }
    WvDataSttm holder;
    holder.SetData(1, 1);
    EXPECT_EQ(Run<WvProcSttm>(holder), 1);
    ASSERT_EQ(holder.GetDataCount(), 1);
    EXPECT_EQ(holder.GetData(0)->GetTmfreq(), 1);
}

// The page bounds of a count: 0..size, then from the next row size + 1 rows.
TEST(QueryPages, BoundsCoverEveryRowOnce)
{
    // The using declaration makes ReadPages callable from the test. The process is never started,
    // so it needs no owner.
    struct Probe : WvProcSttm {
        Probe() : WvProcSttm(nullptr) {}
        using WvProcessDB::ReadPages;
    };
    using Bounds = std::vector<std::pair<int, int>>;
    struct Case {
        int size;
        int count;
        Bounds pages;
    };
    // Rows are numbered from 1, so 0..30 holds 30 rows and 31..61 holds 31. Count 61 therefore
    // fills two pages exactly, and 62 opens a third. The last bound may lie beyond the count.
    const Case cases[] = {
        {30, 61, {{0, 30}, {31, 61}}},
        {30, 30, {{0, 30}}},
        {30, 31, {{0, 30}, {31, 61}}},
        {30, 62, {{0, 30}, {31, 61}, {62, 92}}},
        {30, 1, {{0, 30}}},
        {30, 0, {}},
        {30, -1, {}},
        {10, 25, {{0, 10}, {11, 21}, {22, 32}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " " + std::to_string(c.count));
        Probe probe;
        probe.SetPage(c.size);
        Bounds pages;
        // The result is 1 even for counts 0 and -1, where the callback is not called at all.
        EXPECT_EQ(probe.ReadPages(c.count, [&](int first, int last) {
            pages.emplace_back(first, last);
            return 1;
        }), 1);
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(probe.GetPageCount(), 0);
        EXPECT_EQ(probe.GetRecordCount(), 0);
        EXPECT_EQ(probe.GetCurrentPageNo(), -1);
    }
}

TEST(QueryHolders, QrtsHoursFollowTheTimes)
{
    WvDataStqrts holder;
    holder.SetData(3);
    CTime from;
    CTime to;
    holder.GetData(from, to);
    EXPECT_EQ((to - from).GetTotalMinutes(), 180);
    // Setting times replaces the 3 hours set before; 90 minutes count as 1 whole hour.
    holder.SetData(to - CTimeSpan(0, 0, 90, 0), to);
    EXPECT_EQ(holder.GetHour(), 1);
}

INSTANTIATE_TEST_SUITE_P(Databases, Query, ::testing::Values(Db::SQLite, Db::PostgreSQL), dbtest::DbName);

}  // namespace
