// The query processes on both real databases: every matching row once,
// page by page, and the telemetry holder fetching only newer rows.
#include "DBProcTestEnv.h"

#include "TalvTest/RecordingOwner.h"

#include "WvDB/WvProcQuery.h"

#include "WvDBQuery.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using dbtest::Db;

class Query : public dbtest::DbProcTest {
protected:
    template <class Row>
    void Insert(const char* table, const Row& row)
    {
        WvDAO dao;
        dao.SetConnectInfo(m_info);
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
            ADD_FAILURE() << e->m_strError.str();
            e->Delete();
        }
    }
    // Runs the process over the holder; its outcome code.
    template <class Process, class Holder>
    int Run(Holder& holder, int* pages = nullptr)
    {
        RecordingOwner owner;
        Process process(&owner);
        process.SetConnectInfo(m_info);
        process.SetData(&holder);
        process.Start();
        EXPECT_TRUE(owner.WaitForExit());
        if (pages != nullptr)
            *pages = process.GetPageCount();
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
        int pages;
    };
    for (const Case& c : {Case{60, 61, 3}, Case{29, 30, 1}}) {
        WvDataMtdatauser holder;
        holder.SetData(base, base + CTimeSpan(0, 0, c.minutes, 0), 0);
        int pages = 0;
        EXPECT_EQ(Run<WvProcMtdatauser>(holder, &pages), 1);
        ASSERT_EQ(holder.GetDataCount(), c.rows);
        EXPECT_EQ(pages, c.pages);
        std::set<std::string> names;
        for (int i = 0; i < holder.GetDataCount(); ++i)
            names.insert(holder.GetData(i)->GetFilenm().str());
        EXPECT_EQ(static_cast<int>(names.size()), c.rows);
        // Newest first.
        EXPECT_EQ(holder.GetData(0)->GetScandate(), base + CTimeSpan(0, 0, c.minutes, 0));
    }
    // One time unset: no time condition.
    WvDataMtdatauser all;
    all.SetData(CTime(0), base, 0);
    EXPECT_EQ(Run<WvProcMtdatauser>(all), 1);
    EXPECT_EQ(all.GetDataCount(), 61);
}

TEST_P(Query, TelemetryHolderFetchesTheLastHoursThenOnlyNewerRows)
{
    Clear("STTM");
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
    add(30 * 60, 1, 500);  // older than a day
    add(120, 1, 7);
    add(60, 1, -3);
    add(30, 1, 12);
    add(20, 2, 900);  // another signal

    WvDataSttm holder;
    EXPECT_EQ(holder.GetMin(), INT_MAX);
    EXPECT_EQ(holder.GetMax(), INT_MIN);
    EXPECT_EQ(Run<WvProcSttm>(holder), 1);
    ASSERT_EQ(holder.GetDataCount(), 3);
    EXPECT_EQ(holder.GetMin(), -3);
    EXPECT_EQ(holder.GetMax(), 12);
    EXPECT_EQ(holder.GetLastTime(), now - CTimeSpan(0, 0, 30, 0));

    add(10, 1, 40);
    EXPECT_EQ(Run<WvProcSttm>(holder), 1);
    ASSERT_EQ(holder.GetDataCount(), 4);
    EXPECT_EQ(holder.GetData(3)->GetTmfreq(), 40);
    EXPECT_EQ(holder.GetMax(), 40);
}

TEST(QueryHolders, QrtsHoursFollowTheTimes)
{
    WvDataStqrts holder;
    holder.SetData(3);
    CTime from;
    CTime to;
    holder.GetData(from, to);
    EXPECT_EQ((to - from).GetTotalMinutes(), 180);
    holder.SetData(to - CTimeSpan(0, 0, 90, 0), to);
    EXPECT_EQ(holder.GetHour(), 1);
}

INSTANTIATE_TEST_SUITE_P(Databases, Query, ::testing::Values(Db::SQLite, Db::PostgreSQL), dbtest::DbName);

}  // namespace
