#include "DBTestEnv.h"

#include "WvUtil/TALVLog.h"
#include "platform/tempfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace dbtest {

namespace fs = std::filesystem;

namespace {

std::string g_dir;

class PrivateFolders : public ::testing::Environment {
public:
    void SetUp() override
    {
        g_dir = platform::MakeTempDir("db_tests_");
        ASSERT_FALSE(g_dir.empty());
        fs::create_directories(g_dir + "/log");
        ASSERT_EQ(setenv("TALV_REGISTRY_DIR", (g_dir + "/registry").c_str(), 1), 0);
        ASSERT_EQ(setenv("TALV_KEY_FILE", (g_dir + "/protect.key").c_str(), 1), 0);
        ASSERT_EQ(setenv("XDG_DATA_HOME", (g_dir + "/data").c_str(), 1), 0);
        TALVLog::SetLogPath((g_dir + "/log").c_str());
        // The drivers are named by path; an empty private ODBC configuration
        // keeps the machine's driver settings (such as psqlODBC's trace
        // files) out of the tests.
        fs::create_directories(g_dir + "/odbc");
        ASSERT_EQ(setenv("ODBCSYSINI", (g_dir + "/odbc").c_str(), 1), 0);
        // A zone with daylight saving, away from UTC: times must keep their
        // local time of day through both databases.
        ASSERT_EQ(setenv("TZ", "Europe/Berlin", 1), 0);
        tzset();
    }
    void TearDown() override
    {
        delete PostgresServer::Get(nullptr);
        std::error_code ignored;
        fs::remove_all(g_dir, ignored);
    }
};

[[maybe_unused]] ::testing::Environment* const kPrivateFolders =
    ::testing::AddGlobalTestEnvironment(new PrivateFolders);

PostgresServer* g_server = nullptr;
bool g_serverTried = false;
std::string g_serverWhy;

int FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    close(fd);
    return port;
}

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

const std::string& TestDir()
{
    return g_dir;
}

RunResult Run(const std::vector<std::string>& argv, const std::vector<std::string>& env)
{
    RunResult result;
    int fds[2];
    // Close-on-exec, so a server the child leaves running cannot hold the
    // pipe open and keep the read below waiting.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return result;
    std::vector<std::string> envText;
    for (char** e = environ; *e != nullptr; ++e)
        envText.emplace_back(*e);
    for (const std::string& extra : env)
        envText.push_back(extra);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : envText)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc == 0) {
        char buffer[4096];
        ssize_t n;
        while ((n = read(fds[0], buffer, sizeof(buffer))) > 0)
            result.out.append(buffer, static_cast<size_t>(n));
        int status = 0;
        waitpid(pid, &status, 0);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    close(fds[0]);
    return result;
}

std::string ReadAllFiles(const std::string& folder)
{
    std::string all;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        all += text.str();
    }
    return all;
}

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
    const RunResult init = Run(AsOwner({m_bin + "/initdb", "-D", m_dir + "/data", "-U", "talv",
                                        "--pwfile=" + pwfile, "--auth=scram-sha-256", "-E", "UTF8",
                                        "--locale=C", "--no-sync"}));
    if (init.exitCode != 0) {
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
        m_port = FreePort();
    const RunResult start =
        Run(AsOwner({m_bin + "/pg_ctl", "-D", m_dir + "/data", "-l", m_dir + "/server.log", "-w",
                     "-t", "60", "-o",
                     "-p " + std::to_string(m_port) + " -k " + m_dir +
                         " -c listen_addresses=127.0.0.1 -F",
                     "start"}));
    if (start.exitCode != 0) {
        *why = "pg_ctl start failed: " + ReadAllFiles(m_dir + "/server.log");
        return false;
    }
    m_running = true;
    if (m_created)
        return true;
    const std::string pw = std::string("PGPASSWORD=") + kPassword;
    const std::vector<std::string> conn = {"-h", "127.0.0.1", "-p", std::to_string(m_port), "-U",
                                           "talv"};
    std::vector<std::string> create = {"psql", "-X", "-q", "-d", "postgres", "-c",
                                       "CREATE DATABASE talv"};
    create.insert(create.begin() + 1, conn.begin(), conn.end());
    std::vector<std::string> schema = {"psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", "talv",
                                       "-f", TALV_POSTGRESQL_SCHEMA};
    schema.insert(schema.begin() + 1, conn.begin(), conn.end());
    if (Run(create, {pw}).exitCode != 0 || Run(schema, {pw}).exitCode != 0) {
        *why = "the schema could not be created";
        return false;
    }
    m_created = true;
    return true;
}

bool PostgresServer::Stop()
{
    if (!m_running)
        return true;
    m_running = false;
    return Run(AsOwner({m_bin + "/pg_ctl", "-D", m_dir + "/data", "-m", "fast", "-w", "stop"}))
               .exitCode == 0;
}

WvDBConnectInfo PostgresServer::Info() const
{
    return WvDBConnectInfo::PostgreSQL("127.0.0.1", m_port, "talv", "talv", kPassword);
}

std::string PostgresServer::Query(const std::string& sql) const
{
    RunResult r = Run({"psql", "-X", "-At", "-h", "127.0.0.1", "-p", std::to_string(m_port), "-U",
                       "talv", "-d", "talv", "-c", sql},
                      {std::string("PGPASSWORD=") + kPassword});
    while (!r.out.empty() && r.out.back() == '\n')
        r.out.pop_back();
    return r.out;
}

}  // namespace dbtest
