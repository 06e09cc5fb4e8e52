// Connecting: the embedded default file, the connection string's quoting,
// protected passwords in the settings, the daily log, a lost server, and
// the paging arithmetic of the access-object base.
#include "DBTestEnv.h"

#include "TalvTest/TestSupport.h"

#include "WvDB/WvDAOMtdata.h"
#include "WvDB/WvDAOMtorg.h"

#include "platform/tempfile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using dbtest::PostgresServer;

// Points the registry store at a new empty folder for one test.
class FreshSettings {
public:
    const std::string& Dir() const { return m_dir; }

private:
    // Inside the program's folder, so that the checks of every file there
    // read it too.
    std::string m_dir = platform::MakeTempDir("registry_", talvtest::ProgramFolder());
    talvtest::ScopedEnv m_store{"TALV_REGISTRY_DIR", m_dir};
};

PostgresServer* Server()
{
    std::string why;
    PostgresServer* server = PostgresServer::Get(&why);
    EXPECT_NE(server, nullptr) << "PostgreSQL test server: " << why;
    return server;
}

class PagingProbe : public WvDAO {
public:
    using WvDAO::GetPageIndex;
    using WvDAO::SetPageCount;
    void SetRecords(int n) { m_nRecordCount = n; }
};

TEST(WvDAO, PagingArithmetic)
{
    PagingProbe dao;
    EXPECT_EQ(dao.GetError(), "[0]:");
    EXPECT_EQ(dao.SetPage(0), 10);
    EXPECT_EQ(dao.SetPage(-3), 10);
    int first = 0;
    int last = 0;
    dao.GetPageIndex(3, first, last);
    EXPECT_EQ(first, 31);
    EXPECT_EQ(last, 40);
    struct Case {
        int records;
        int pages;
    };
    for (const Case c : {Case{20, 2}, Case{21, 3}, Case{1, 1}, Case{0, 1}, Case{-1, 1}}) {
        dao.SetRecords(c.records);
        dao.SetPageCount();
        EXPECT_EQ(dao.GetPageCount(), c.pages) << c.records << " records keep the last count";
    }
    EXPECT_EQ(dao.SetPage(25), 25);
    EXPECT_EQ(dao.GetCurrentPageNo(), -1);
    EXPECT_EQ(dao.InsertTable(), 1);
}

TEST(Embedded, DefaultFileIsCreatedWithTheSchemaOnFirstUse)
{
    FreshSettings noSettings;
    const std::string file = talvtest::ProgramFolder() + "/data/talv/talv.db";
    ASSERT_EQ(WvDBConnectInfo::DefaultSQLiteFile(), file.c_str());
    ASSERT_FALSE(fs::exists(file));

    WvDAOMtorg dao;
    WvTableMtorg row;
    row.SetFilenm("first.raw");
    ASSERT_EQ(dao.Insert(row), 1) << dao.GetError().str();
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::status(fs::path(file).parent_path()).permissions() & fs::perms::all,
              fs::perms::owner_all);
    const std::string tables = talvtest::RunProgram(
        {"sqlite3", "-batch", file,
         "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"});
    EXPECT_EQ(tables, "14\n");
    EXPECT_EQ(talvtest::RunProgram({"sqlite3", "-batch", file, "SELECT FILE_NM FROM MTORG"}), "first.raw\n");

    // A second object finds the schema and keeps the rows.
    WvDAOMtorg again;
    ASSERT_EQ(again.Insert(row), 1) << again.GetError().str();
    EXPECT_EQ(talvtest::RunProgram({"sqlite3", "-batch", file, "SELECT COUNT(*) FROM MTORG"}), "2\n");
}

TEST(ConnectString, ThePasswordIsQuotedAndOtherValuesChecked)
{
    const WvDBConnectInfo info =
        WvDBConnectInfo::PostgreSQL("127.0.0.1", 5432, "talv", "talv", "a;b}c");
    CString text;
    CString error;
    ASSERT_EQ(info.BuildConnectString(text, error), 1);
    EXPECT_NE(text.Find("PWD={a;b}}c};"), -1) << text.str();
    EXPECT_EQ(info.Describe().Find("a;b"), -1);

    const struct {
        WvDBConnectInfo info;
        const char* complaint;
    } refused[] = {
        {WvDBConnectInfo::PostgreSQL("h", 1, "talv", "x;Database=other", "p"), "user name"},
        {WvDBConnectInfo::PostgreSQL("h;Port=1", 1, "talv", "u", "p"), "server name"},
        {WvDBConnectInfo::SQLiteFile("/tmp/a;b.db"), "database file name"},
        {WvDBConnectInfo::DataSource("dsn}", "u", "p"), "data-source name"},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(r.info.BuildConnectString(text, error), 0) << r.complaint;
        EXPECT_NE(error.Find(r.complaint), -1) << error.str();
        WvDAOMtorg dao;
        dao.SetConnectInfo(r.info);
        EXPECT_EQ(dao.ConnectDB(), 0);
        EXPECT_NE(dao.GetError().Find(r.complaint), -1) << dao.GetError().str();
    }
}

TEST(Server, PasswordsConnectAndNeverReachLogsOrSettings)
{
    PostgresServer* server = Server();
    ASSERT_NE(server, nullptr);
    FreshSettings settings;

    // The server's password holds ';', '}', quotes and "DRIVER=": it only
    // works when it reaches the server whole.
    WvDAOMtdata dao;
    dao.SetConnectInfo(server->Info());
    ASSERT_EQ(dao.ConnectDB(), 1) << dao.GetError().str();

    // The three-value form: a data source of the (private) system ODBC
    // configuration, with user and password.
    {
        std::ofstream ini(std::string(std::getenv("ODBCSYSINI")) + "/odbc.ini");
        ini << "[talvtest]\nDriver=" << TALV_POSTGRESQL_ODBC_DRIVER
            << "\nServername=127.0.0.1\nPort=" << server->Port() << "\nDatabase=talv\n";
    }
    WvDAOMtdata viaDsn;
    viaDsn.SetConnectInfo("talvtest", "talv", PostgresServer::kPassword);
    EXPECT_EQ(viaDsn.ConnectDB(), 1) << viaDsn.GetError().str();

    const std::string wrong = "wrong;pass}word";
    WvDAOMtdata refused;
    refused.SetConnectInfo(
        WvDBConnectInfo::PostgreSQL("127.0.0.1", server->Port(), "talv", "talv", wrong.c_str()));
    EXPECT_EQ(refused.ConnectDB(), 0);
    EXPECT_NE(refused.GetError().Find("password authentication failed"), -1)
        << refused.GetError().str();

    // Kept in the user's settings, protected; a DAO without connection
    // values connects to what the settings name.
    ASSERT_EQ(WvDBConnectInfo::WriteSettings(server->Info()), 1);
    const std::string stored = talvtest::FolderText(settings.Dir());
    EXPECT_NE(stored.find("enc:v1:"), std::string::npos);
    EXPECT_EQ(stored.find(PostgresServer::kPassword), std::string::npos);
    WvDBConnectInfo read;
    ASSERT_EQ(WvDBConnectInfo::ReadSettings(read), 1);
    EXPECT_EQ(read.GetKind(), WvDBConnectInfo::Kind::PostgreSQL);
    EXPECT_EQ(read.GetPort(), server->Port());
    WvDAOMtdata fromSettings;
    EXPECT_GE(fromSettings.SelectCount(CTime(0), CTime(0), 0), 0) << fromSettings.GetError().str();

    const std::string everything = talvtest::FolderText(talvtest::ProgramFolder());
    EXPECT_NE(everything.find("cannot connect to PostgreSQL 127.0.0.1"), std::string::npos)
        << "the failed connection is in the daily log";
    EXPECT_EQ(everything.find(PostgresServer::kPassword), std::string::npos);
    EXPECT_EQ(everything.find(wrong), std::string::npos);
}

TEST(Server, ALostConnectionGivesAClearErrorAndReconnects)
{
    PostgresServer* server = Server();
    ASSERT_NE(server, nullptr);
    WvDAOMtdata dao;
    dao.SetConnectInfo(server->Info());
    ASSERT_GE(dao.SelectCount(CTime(0), CTime(0), 0), 0) << dao.GetError().str();

    ASSERT_TRUE(server->Stop());
    int count = 0;
    EXPECT_EQ(dao.SelectCount(CTime(0), CTime(0), 0), -1);
    EXPECT_NE(dao.GetError().Find("Connection to the database lost"), -1) << dao.GetError().str();
    EXPECT_EQ(dao.Select(CTime(0), CTime(0), 0, count, 0, -1), nullptr);
    EXPECT_NE(dao.GetError().Find("[-1]:"), -1) << dao.GetError().str();

    std::string why;
    ASSERT_TRUE(server->Start(&why)) << why;
    EXPECT_GE(dao.SelectCount(CTime(0), CTime(0), 0), 0) << dao.GetError().str();
}

}  // namespace

// A server the tests start ends with the test program however that ends:
// a program ended at its time limit leaves nothing listening for the next run.
TEST(TiedServer, EndsWithTheTestProgramThatStartedIt)
{
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t program = fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        const pid_t server = talvtest::StartTiedChild({"/bin/sleep", "600"}, nullptr, SIGKILL);
        const ssize_t written = write(pipeFds[1], &server, sizeof server);
        (void)written;
        pause();
        _exit(0);
    }
    close(pipeFds[1]);
    pid_t server = -1;
    ASSERT_EQ(read(pipeFds[0], &server, sizeof server), static_cast<ssize_t>(sizeof server));
    close(pipeFds[0]);
    ASSERT_GT(server, 0);
    ASSERT_EQ(kill(server, 0), 0);
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
    // The server was the killed program's child: gone, or a zombie left
    // for whoever reaps orphans here.
    const auto dead = [server] {
        const std::string stat = talvtest::ReadText("/proc/" + std::to_string(server) + "/stat");
        const size_t end = stat.rfind(')');
        return end == std::string::npos || stat.compare(end, 3, ") Z") == 0;
    };
    bool gone = false;
    for (int attempt = 0; attempt < 200 && !(gone = dead()); ++attempt)
        usleep(50000);
    EXPECT_TRUE(gone) << "the server outlived the program that started it";
}
