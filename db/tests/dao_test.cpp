// The access objects on both real databases: the embedded SQLite file and
// a PostgreSQL server of the test's own. Counts are checked against
// sqlite3 and psql run on the side.
#include "DBTestEnv.h"

#include "TalvTest/TestSupport.h"

#include "WvDB/WvDAOMtdata.h"
#include "WvDB/WvDAOMtdatarcuser.h"
#include "WvDB/WvDAOMtdatauser.h"
#include "WvDB/WvDAOMtorg.h"
#include "WvDB/WvTableLogtalv.h"
#include "WvDB/WvTableMtareainfo.h"
#include "WvDB/WvTableMtdatarc.h"
#include "WvDB/WvTableMtmedia.h"
#include "WvDB/WvTableMtnetdir.h"
#include "WvDB/WvTableMtversioninfo.h"
#include "WvDB/WvTableScmission.h"
#include "WvDB/WvTableStqrts.h"
#include "WvDB/WvTableSttm.h"

#include "WvDBQuery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>

namespace {

using dbtest::PostgresServer;

enum class Db { SQLite, PostgreSQL };

std::string SQLiteFile()
{
    return talvtest::ProgramFolder() + "/sqlite/talv.db";
}

// Calendar time in the test's zone.
CTime At(int y, int mo, int d, int h, int mi, int s)
{
    return CTime(y, mo, d, h, mi, s);
}

template <class Row>
std::vector<std::string> Values(const Row& row, bool writableOnly, bool withKey = true)
{
    std::vector<std::string> out;
    bool first = true;
    Row::Columns(row, [&](const char* column, const auto& member, bool writable) {
        const bool key = first;
        first = false;
        if ((writableOnly && !writable) || (key && !withKey))
            return;
        CString text;
        using T = std::decay_t<decltype(member)>;
        if constexpr (std::is_same_v<T, CString>)
            text = member;
        else if constexpr (std::is_same_v<T, CTime>)
            text = member.Format("%Y-%m-%d %H:%M:%S");
        else if constexpr (std::is_floating_point_v<T>)
            text.Format("%.9g", static_cast<double>(member));
        else
            text.Format("%lld", static_cast<long long>(member));
        out.push_back(std::string(column) + "=" + text.str());
    });
    return out;
}

// Distinct values of every writable column: the first is the key.
template <class Row>
Row Sample(double key)
{
    Row row;
    int i = 0;
    Row::Columns(row, [&](const char*, auto& member, bool writable) {
        if (!writable)
            return;
        using T = std::decay_t<decltype(member)>;
        if constexpr (std::is_same_v<T, CString>)
            member = CString(std::string(1, static_cast<char>('A' + i)));
        else if constexpr (std::is_same_v<T, CTime>)
            member = At(2011, 3, 5, 14, 7, 9) + CTimeSpan(0, i, i, i);
        else if constexpr (std::is_same_v<T, float>)
            member = 0.25f * static_cast<float>(i) - 3.5f;
        else if constexpr (std::is_same_v<T, unsigned long>)
            member = 4000000000ul + static_cast<unsigned long>(i);
        else if constexpr (std::is_same_v<T, double>)
            member = i == 0 ? key : 1000.0 + i;
        else
            member = -100 * i - 7;
        ++i;
    });
    return row;
}

class DaoTest : public ::testing::TestWithParam<Db> {
protected:
    void SetUp() override
    {
        if (GetParam() == Db::PostgreSQL) {
            std::string why;
            m_server = PostgresServer::Get(&why);
            ASSERT_NE(m_server, nullptr) << "PostgreSQL test server: " << why;
            m_info = m_server->Info();
        } else {
            m_info = WvDBConnectInfo::SQLiteFile(SQLiteFile().c_str());
        }
        ASSERT_NO_THROW(m_db.Open(m_info)) << "cannot open the test database";
    }

    // The same statement run by the database's own command-line client.
    std::string Cli(const std::string& sql) const
    {
        if (m_server != nullptr)
            return m_server->Query(sql);
        std::string out = talvtest::RunProgram({"sqlite3", "-batch", SQLiteFile(), sql});
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    }
    int CliCount(const std::string& sql) const { return std::atoi(Cli(sql).c_str()); }

    void Exec(const std::string& sql, const std::vector<wvdb::Param>& params = {})
    {
        try {
            wvdb::Statement s(m_db, sql);
            for (const auto& p : params)
                s.Bind(p);
            s.Execute();
        } catch (CDBException* e) {
            ADD_FAILURE() << sql << ": " << e->m_strError.str();
            e->Delete();
        }
    }

    // A row with its own key, every writable column bound.
    template <class Row>
    void InsertWithKey(const char* table, const Row& row)
    {
        std::string columns, marks;
        std::vector<wvdb::Param> params;
        Row::Columns(row, [&](const char* column, const auto& member, bool writable) {
            if (!writable)
                return;
            columns += (columns.empty() ? "" : ", ") + std::string(column);
            marks += marks.empty() ? "?" : ", ?";
            params.push_back(wvdb::ParamOf(member));
        });
        Exec("INSERT INTO " + std::string(table) + " (" + columns + ") VALUES (" + marks + ")",
             params);
    }

    template <class Row>
    std::unique_ptr<Row> ReadByKey(const char* table, const char* keyColumn, double key)
    {
        try {
            wvdb::Statement s(m_db, "SELECT * FROM " + std::string(table) + " WHERE " +
                                        keyColumn + " = ?");
            s.Bind(static_cast<int64_t>(key));
            s.Execute();
            if (!s.Fetch())
                return nullptr;
            auto row = std::make_unique<Row>();
            wvdb::FillRow(s, *row);
            return row;
        } catch (CDBException* e) {
            ADD_FAILURE() << e->m_strError.str();
            e->Delete();
            return nullptr;
        }
    }

    template <class Row>
    void RoundTrip(const char* table)
    {
        const std::string keyColumn = std::string(table) + "_SEQ";
        Exec("DELETE FROM " + std::string(table));
        const Row row = Sample<Row>(7);
        InsertWithKey(table, row);
        const auto back = ReadByKey<Row>(table, keyColumn.c_str(), 7);
        ASSERT_NE(back, nullptr) << table;
        EXPECT_EQ(Values(*back, true), Values(row, true)) << table;
    }

    // Partner rows of MTDATA: folder 1, area 1 (given size), types 1 to 5.
    void Partners(int width, int height)
    {
        for (const char* t : {"MTDATA", "MTNETDIR", "MTAREAINFO", "MTDATATYPE"})
            Exec(std::string("DELETE FROM ") + t);
        InsertWithKey("MTNETDIR", WvTableMtnetdir(1, "nas1", "/archive/l2", At(2012, 1, 1, 0, 0, 0), ""));
        InsertWithKey("MTAREAINFO", WvTableMtareainfo(1, "East Sea", "GA1", "", width, height));
        for (int t = 1; t <= 5; ++t)
            Exec("INSERT INTO MTDATATYPE (MTDATATYPE_SEQ, DATA_NM) VALUES (?, ?)",
                 {static_cast<int32_t>(t), CString("type ") + CString(std::to_string(t))});
    }

    void Connect(WvDAO& dao) { dao.SetConnectInfo(m_info); }

    PostgresServer* m_server = nullptr;
    WvDBConnectInfo m_info;
    wvdb::Connection m_db;
};

TEST_P(DaoTest, EveryRowClassRoundTrips)
{
    RoundTrip<WvTableSttm>("STTM");
    RoundTrip<WvTableStqrts>("STQRTS");
    RoundTrip<WvTableScmission>("SCMISSION");
    RoundTrip<WvTableMtversioninfo>("MTVERSIONINFO");
    RoundTrip<WvTableMtorg>("MTORG");
    RoundTrip<WvTableMtnetdir>("MTNETDIR");
    RoundTrip<WvTableMtmedia>("MTMEDIA");
    RoundTrip<WvTableMtdatauser>("MTDATAUSER");
    RoundTrip<WvTableMtdatarcuser>("MTDATARCUSER");
    RoundTrip<WvTableMtdatarc>("MTDATARC");
    RoundTrip<WvTableMtdata>("MTDATA");
    RoundTrip<WvTableMtareainfo>("MTAREAINFO");
    RoundTrip<WvTableLogtalv>("LOGTALV");
    // Times keep their local time of day, as the server shows them.
    EXPECT_EQ(Cli("SELECT TM_TIME FROM STTM"), "2011-03-05 15:08:10");
}

TEST_P(DaoTest, AccessObjectsInsertWithSequenceKeysAndReadBack)
{
    Partners(5567, 5685);
    WvDAOMtdata mtdata;
    Connect(mtdata);
    WvTableMtdata product = Sample<WvTableMtdata>(-1);
    product.SetWidth(5567);
    product.SetHeight(5685);
    product.SetMtnetdirseq(1);
    product.SetMtareainfoseq(1);
    product.SetMtdatatypeseq(4);
    ASSERT_EQ(mtdata.Insert(product), 1) << mtdata.GetError().str();
    ASSERT_EQ(mtdata.Insert(product), 1) << mtdata.GetError().str();
    int count = 0;
    std::unique_ptr<WvTableMtdataList> list(mtdata.Select(CTime(0), CTime(0), 4, count, 0, -1));
    ASSERT_NE(list, nullptr) << mtdata.GetError().str();
    ASSERT_EQ(list->GetCount(), 2);
    std::set<double> keys;
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
        std::unique_ptr<WvTableMtdata> row(list->GetNext(pos));
        keys.insert(row->GetMtdataseq());
        EXPECT_EQ(Values(*row, true, false), Values(product, true, false));
        EXPECT_EQ(row->GetArchivedir(), "/archive/l2");
        EXPECT_EQ(row->GetAreanm(), "East Sea");
        EXPECT_EQ(row->GetDatanm(), "type 4");
    }
    EXPECT_EQ(keys.size(), 2u);
    EXPECT_GT(*keys.begin(), 0.0);

    Exec("DELETE FROM MTORG");
    WvDAOMtorg mtorg;
    Connect(mtorg);
    const WvTableMtorg source = Sample<WvTableMtorg>(-1);
    ASSERT_EQ(mtorg.Insert(const_cast<WvTableMtorg&>(source)), 1) << mtorg.GetError().str();
    WvTableMtorg unused;
    std::unique_ptr<WvTableMtorgList> sources(mtorg.Select(unused));
    ASSERT_NE(sources, nullptr);
    ASSERT_EQ(sources->GetCount(), 1);
    std::unique_ptr<WvTableMtorg> first(sources->GetHead());
    EXPECT_EQ(Values(*first, true, false), Values(source, true, false));

    Exec("DELETE FROM MTDATARCUSER");
    WvDAOMtdatarcuser rc;
    Connect(rc);
    WvTableMtdatarcuser rcRow = Sample<WvTableMtdatarcuser>(-1);
    ASSERT_EQ(rc.Insert(rcRow), 1) << rc.GetError().str();
    std::unique_ptr<WvTableMtdatarcuserList> rcList(rc.Select(CTime(0), CTime(0), count, 0, -1));
    ASSERT_NE(rcList, nullptr);
    std::unique_ptr<WvTableMtdatarcuser> rcBack(rcList->GetHead());
    EXPECT_EQ(Values(*rcBack, true, false), Values(rcRow, true, false));
}

TEST_P(DaoTest, PagesYieldEveryRowOnce)
{
    Partners(100, 200);
    WvDAOMtdata dao;
    Connect(dao);
    // 61 rows, scan times in pairs (ties must still page cleanly), types
    // 5 then 4 alternating.
    const CTime base = At(2013, 6, 1, 0, 30, 15);
    for (int i = 0; i < 61; ++i) {
        WvTableMtdata row;
        row.SetScandate(base + CTimeSpan(0, i / 2, 0, 0));
        row.SetCreatedate(base);
        row.SetFilenm(CString("p") + CString(std::to_string(i)));
        row.SetMtnetdirseq(1);
        row.SetMtareainfoseq(1);
        row.SetMtdatatypeseq(i % 2 == 0 ? 5 : 4);
        ASSERT_EQ(dao.Insert(row), 1) << dao.GetError().str();
    }
    ASSERT_EQ(dao.SelectCount(CTime(0), CTime(0), 0), CliCount("SELECT COUNT(*) FROM MTDATA"));
    EXPECT_EQ(dao.SelectCount(CTime(0), CTime(0), 5),
              CliCount("SELECT COUNT(*) FROM MTDATA WHERE MTDATATYPE_SEQ = 5"));
    // Both bounds inclusive, to the second: hours 3 to 10 hold rows 6..21.
    const CTime from = base + CTimeSpan(0, 3, 0, 0);
    const CTime to = base + CTimeSpan(0, 10, 0, 0);
    EXPECT_EQ(dao.SelectCount(from, to, 0),
              CliCount("SELECT COUNT(*) FROM MTDATA WHERE SCAN_DATE BETWEEN '" +
                       from.Format("%Y-%m-%d %H:%M:%S").str() + "' AND '" +
                       to.Format("%Y-%m-%d %H:%M:%S").str() + "'"));
    EXPECT_EQ(dao.SelectCount(from, to, 0), 16);

    int count = 0;
    std::map<std::string, int> seen;
    CTime previous = base + CTimeSpan(2, 0, 0, 0);
    for (int page = 0; page < 7; ++page) {
        std::unique_ptr<WvTableMtdataList> list(dao.Select(CTime(0), CTime(0), 0, count, page, -1));
        if (page == 0) {
            EXPECT_EQ(count, 61);
            EXPECT_EQ(dao.GetPageCount(), 7);
        }
        ASSERT_NE(list, nullptr) << "page " << page << " " << dao.GetError().str();
        EXPECT_EQ(list->GetCount(), page < 6 ? 10 : 1);
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
            std::unique_ptr<WvTableMtdata> row(list->GetNext(pos));
            ++seen[row->GetFilenm().str()];
            EXPECT_LE(row->GetScandate(), previous) << "newest scan first";
            previous = row->GetScandate();
            EXPECT_EQ(row->GetWidth(), 100) << "the area's size";
        }
    }
    EXPECT_EQ(seen.size(), 61u);
    for (const auto& [name, times] : seen)
        EXPECT_EQ(times, 1) << name;

    // A later page on a fresh object: no count, rows 11 to 20.
    WvDAOMtdata fresh;
    Connect(fresh);
    std::unique_ptr<WvTableMtdataList> second(fresh.Select(CTime(0), CTime(0), 0, count, 1, -1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetCount(), 10);
    EXPECT_EQ(fresh.GetRecordCount(), 0);
    EXPECT_EQ(fresh.GetPageCount(), 0);
    for (POSITION pos = second->GetHeadPosition(); pos != nullptr;)
        delete second->GetNext(pos);

    // An empty range: null and a count of 0.
    count = 5;
    EXPECT_EQ(dao.Select(base - CTimeSpan(10, 0, 0, 0), base - CTimeSpan(9, 0, 0, 0), 0, count, 0, -1),
              nullptr);
    EXPECT_EQ(count, 0);
}

TEST_P(DaoTest, UserProductsFilterByTheirLevelWord)
{
    Exec("DELETE FROM MTDATAUSER");
    WvDAOMtdatauser dao;
    Connect(dao);
    const char* words[] = {"L0", "L0C", "L1A", "L1B", "L2A", "L2P", "L3", "L3P"};
    int i = 0;
    for (const char* word : words) {
        WvTableMtdatauser row;
        row.SetScandate(At(2014, 2, 3, 4, 5, i++));
        row.SetFilenm(CString("ARDE_VEXA_") + word + "_GA_20140203040500.he5");
        row.SetMtdatatypecd(word);
        ASSERT_EQ(dao.Insert(row), 1) << dao.GetError().str();
    }
    struct Case {
        int type;
        const char* independent;
    };
    const Case cases[] = {
        {0, "1 = 1"},
        {1, "MTDATATYPE_CD = 'L0'"},
        {2, "MTDATATYPE_CD = 'L0C'"},
        {4, "MTDATATYPE_CD = 'L1B'"},
        {5, "MTDATATYPE_CD IN ('L2A', 'L2P', 'L3', 'L3P')"},
        {9, "1 = 0"},
    };
    for (const Case& c : cases) {
        const int expected =
            CliCount(std::string("SELECT COUNT(*) FROM MTDATAUSER WHERE ") + c.independent);
        EXPECT_EQ(dao.SelectCount(CTime(0), CTime(0), c.type), expected) << c.type;
        int count = -7;
        std::unique_ptr<WvTableMtdatauserList> list(
            dao.Select(CTime(0), CTime(0), c.type, count, 0, -1));
        EXPECT_EQ(count, expected) << c.type;
        EXPECT_EQ(list == nullptr ? 0 : list->GetCount(), expected) << c.type;
        if (list != nullptr)
            for (POSITION pos = list->GetHeadPosition(); pos != nullptr;)
                delete list->GetNext(pos);
    }
}

TEST_P(DaoTest, QuotesAndSemicolonsAreData)
{
    Exec("DELETE FROM MTDATAUSER");
    const CString name = "O'Brien \"x\"; DROP TABLE MTDATA; --";
    const CString desc = "설명 '; DELETE FROM MTDATAUSER; \\ %_";
    WvDAOMtdatauser dao;
    Connect(dao);
    WvTableMtdatauser row;
    row.SetScandate(At(2015, 12, 31, 23, 59, 59));
    row.SetFilenm(name);
    row.SetFiledesc(desc);
    row.SetFilesize(4294967295ul);
    ASSERT_EQ(dao.Insert(row), 1) << dao.GetError().str();
    int count = 0;
    std::unique_ptr<WvTableMtdatauserList> list(dao.Select(CTime(0), CTime(0), 0, count, 0, -1));
    ASSERT_NE(list, nullptr);
    std::unique_ptr<WvTableMtdatauser> back(list->GetHead());
    EXPECT_EQ(back->GetFilenm(), name);
    EXPECT_EQ(back->GetFiledesc(), desc);
    EXPECT_EQ(back->GetFilesize(), 4294967295ul);
    EXPECT_EQ(Cli("SELECT FILE_NM FROM MTDATAUSER"), name.str());
    EXPECT_EQ(Cli("SELECT FILE_DESC FROM MTDATAUSER"), desc.str());
    EXPECT_EQ(Cli("SELECT COUNT(*) FROM MTDATA") != "", true) << "MTDATA still there";
}

INSTANTIATE_TEST_SUITE_P(Databases, DaoTest, ::testing::Values(Db::SQLite, Db::PostgreSQL),
                         [](const auto& info) {
                             return info.param == Db::SQLite ? "SQLite" : "PostgreSQL";
                         });

}  // namespace
