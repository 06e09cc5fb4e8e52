#include "DBTestEnv.h"

#include "TalvTest/TestSupport.h"
#include "WvUtil/TALVLog.h"
#include "platform/tempfile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dbtest {

namespace fs = std::filesystem;

namespace {

// The shared private folders, and what these tests add: a data folder, an
// empty ODBC configuration and a zone away from UTC. One program for every
// test, so the PostgreSQL server is set up once.
class PrivateFolders : public ::testing::Environment {
public:
    void SetUp() override
    {
        talvtest::UsePrivateFolders();
        const std::string& dir = talvtest::ProgramFolder();
        ASSERT_EQ(setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1), 0);
        // Fixed now: tests that point the registry store elsewhere still log
        // into the program's folder.
        TALVLog::SetLogPath((dir + "/log").c_str());
        // The drivers are named by path; an empty private ODBC configuration
        // keeps the machine's driver settings (such as psqlODBC's trace
        // files) out of the tests.
        fs::create_directories(dir + "/odbc");
        ASSERT_EQ(setenv("ODBCSYSINI", (dir + "/odbc").c_str(), 1), 0);
        // A zone with daylight saving, away from UTC: times must keep their
        // local time of day through both databases.
        ASSERT_EQ(setenv("TZ", "Europe/Berlin", 1), 0);
        tzset();
    }
    void TearDown() override { delete PostgresServer::Get(nullptr); }
};

[[maybe_unused]] ::testing::Environment* const kPrivateFolders =
    ::testing::AddGlobalTestEnvironment(new PrivateFolders);

PostgresServer* g_server = nullptr;
bool g_serverTried = false;
std::string g_serverWhy;

std::string NewestPostgresBin()
{
    std::string best;
    int bestVersion = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        const int version = std::atoi(entry.path().filename().c_str());
        if (version > bestVersion && fs::exists(entry.path() / "bin/initdb")) {
            bestVersion = version;
            best = (entry.path() / "bin").string();
        }
    }
    return best;
}

}  // namespace

PostgresServer* PostgresServer::Get(std::string* why)
{
    if (why == nullptr) {
        // Teardown: the caller deletes the server.
        PostgresServer* server = g_server;
        g_server = nullptr;
        return server;
    }
    if (!g_serverTried) {
        g_serverTried = true;
        auto server = std::make_unique<PostgresServer>();
        if (server->Start(&g_serverWhy))
            g_server = server.release();
    }
    *why = g_serverWhy;
    return g_server;
}

PostgresServer::~PostgresServer()
{
    Stop();
    std::error_code ignored;
    if (!m_dir.empty())
        fs::remove_all(m_dir, ignored);
}

std::vector<std::string> PostgresServer::AsOwner(std::vector<std::string> argv) const
{
    // The server refuses to run as root: there it runs as "nobody".
    if (geteuid() == 0)
        argv.insert(argv.begin(), {"runuser", "-u", "nobody", "--"});
    return argv;
}

bool PostgresServer::Init(std::string* why)
{
    m_bin = NewestPostgresBin();
    if (m_bin.empty()) {
        *why = "no PostgreSQL server under /usr/lib/postgresql";
        return false;
    }
    m_dir = platform::MakeTempDir("db_pg_");
    const std::string pwfile = m_dir + "/pw";
    std::ofstream(pwfile) << kPassword << "\n";
    if (geteuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        if (nobody == nullptr) {
            *why = "no user nobody to run the server";
            return false;
        }
        if (chown(m_dir.c_str(), nobody->pw_uid, nobody->pw_gid) != 0 ||
            chown(pwfile.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            *why = "cannot hand the server folder to nobody";
            return false;
        }
    }
    int initCode = -1;
    talvtest::RunProgram(AsOwner({m_bin + "/initdb", "-D", m_dir + "/data", "-U", "talv",
                                        "--pwfile=" + pwfile, "--auth=scram-sha-256", "-E", "UTF8",
                                        "--locale=C", "--no-sync"}), &initCode);
    if (initCode != 0) {
        *why = "initdb failed";
        return false;
    }
    return true;
}

bool PostgresServer::Start(std::string* why)
{
    if (m_bin.empty() && !Init(why))
        return false;
    if (m_port == 0)
        m_port = talvtest::FreePort();
    // The server is this program's child, tied to it: it ends with the
    // test program however that ends, its time limit included.
    const passwd* owner = geteuid() == 0 ? getpwnam("nobody") : nullptr;
    const std::string log = m_dir + "/server.log";
    m_pid = talvtest::StartTiedChild({m_bin + "/postgres", "-D", m_dir + "/data", "-p", std::to_string(m_port),
                                      "-k", m_dir, "-c", "listen_addresses=127.0.0.1", "-F"},
                                     nullptr, SIGQUIT, owner, log.c_str());
    bool ready = false;
    for (int attempt = 0; m_pid > 0 && attempt < 1200 && !ready; ++attempt) {
        int code = -1;
        talvtest::RunProgram({m_bin + "/pg_isready", "-q", "-h", "127.0.0.1", "-p", std::to_string(m_port)},
                             &code);
        ready = code == 0;
        if (!ready && waitpid(m_pid, nullptr, WNOHANG) == m_pid)
            m_pid = -1;
        else if (!ready)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ready) {
        Stop();
        *why = "the server did not start: " + talvtest::ReadText(log);
        return false;
    }
    if (m_created)
        return true;
    const talvtest::ScopedEnv password("PGPASSWORD", kPassword);
    const std::vector<std::string> conn = {"-h", "127.0.0.1", "-p", std::to_string(m_port), "-U",
                                           "talv"};
    std::vector<std::string> create = {"psql", "-X", "-q", "-d", "postgres", "-c",
                                       "CREATE DATABASE talv"};
    create.insert(create.begin() + 1, conn.begin(), conn.end());
    std::vector<std::string> schema = {"psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", "talv",
                                       "-f", TALV_POSTGRESQL_SCHEMA};
    schema.insert(schema.begin() + 1, conn.begin(), conn.end());
    int createCode = -1;
    int schemaCode = -1;
    talvtest::RunProgram(create, &createCode);
    if (createCode == 0)
        talvtest::RunProgram(schema, &schemaCode);
    if (schemaCode != 0) {
        *why = "the schema could not be created";
        return false;
    }
    m_created = true;
    return true;
}

bool PostgresServer::Stop()
{
    if (m_pid <= 0)
        return true;
    // SIGINT: the fast shutdown, sessions ended and the server gone on return.
    kill(m_pid, SIGINT);
    int status = 0;
    const bool stopped = waitpid(m_pid, &status, 0) == m_pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    m_pid = -1;
    return stopped;
}

WvDBConnectInfo PostgresServer::Info() const
{
    return WvDBConnectInfo::PostgreSQL("127.0.0.1", m_port, "talv", "talv", kPassword);
}

std::string PostgresServer::Query(const std::string& sql) const
{
    const talvtest::ScopedEnv password("PGPASSWORD", kPassword);
    std::string out = talvtest::RunProgram(
        {"psql", "-X", "-At", "-h", "127.0.0.1", "-p", std::to_string(m_port), "-U", "talv", "-d", "talv", "-c", sql});
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

}  // namespace dbtest
