/*
 * Prepares one of two databases for each test, chosen by the test parameter. SetUp leaves m_server
 * null for SQLite, and Cli goes by that pointer to pick the client.
 */
#include "DBProcTestEnv.h"

#include "TalvTest/TestSupport.h"

#include "WvDB/WvDAO.h"

#include <thread>

namespace dbtest {

namespace {
std::string SQLiteFile() { return talvtest::ProgramFolder() + "/sqlite/talv.db"; }
}  // namespace

void DbProcTest::SetUp()
{
    if (GetParam() == Db::PostgreSQL) {
        std::string why;
        m_server = PostgresServer::Get(&why);
        ASSERT_NE(m_server, nullptr) << "PostgreSQL test server: " << why;
        m_info = m_server->Info();
    } else {
        m_info = WvDBConnectInfo::SQLiteFile(SQLiteFile().c_str());
        // The file and its schema are made by the first connection.
        WvDAO dao;
        dao.SetConnectInfo(m_info);
        ASSERT_EQ(dao.ConnectDB(), 1) << dao.GetError().str();
    }
}

std::string DbProcTest::Cli(const std::string& sql) const
{
    if (m_server != nullptr)
        return m_server->Query(sql);
    // The timeout lets sqlite3 wait up to 5 seconds for a lock held by a worker instead of failing
    // at once.
    std::string out = talvtest::RunProgram({"sqlite3", "-batch", "-cmd", ".timeout 5000", SQLiteFile(), sql});
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// Output that is empty or not a number counts as 0, so a failed statement looks like an empty
// table.
int DbProcTest::CliCount(const std::string& sql) const { return std::atoi(Cli(sql).c_str()); }

void DbProcTest::Clear(const char* table) const { Cli(std::string("DELETE FROM ") + table); }

bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit)
{
    // The condition is tested before the clock, so done() runs at least once, and a slow done()
    // can overrun the limit.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

std::string DbName(const ::testing::TestParamInfo<Db>& info)
{
    return info.param == Db::SQLite ? "SQLite" : "PostgreSQL";
}

}  // namespace dbtest
