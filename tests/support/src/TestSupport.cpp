/*
 * Gives test programs temporary folders, scoped environment changes, file and registry helpers,
 * and ways to start child processes and collect their results. Folder and environment objects undo
 * their work in destructors, while IsolatedStore does so in TearDown. The process helpers prepare
 * argument arrays before the child starts; a pid handed back by StartProgram or StartTiedChild has
 * to be reaped by the caller, for instance with WaitChild or WaitChildEnd. RunProgram reaps its
 * own child, and Shell and the Python helpers build on it.
 */
#include "TalvTest/TestSupport.h"

#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/tempfile.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace talvtest {

const std::string& ProgramFolder()
{
    // Created on the first call and shared by later ones; its destructor removes the folder when
    // the program exits normally.
    static const TempFolder folder("talv-tests-");
    return folder.Path();
}

void UsePrivateFolders()
{
    // The registry variable is set before SetTALVValue writes the log path below. A failed ASSERT
    // leaves only this function, so the steps after it are skipped while the caller runs on.
    ASSERT_EQ(setenv("TALV_REGISTRY_DIR", (ProgramFolder() + "/registry").c_str(), 1), 0);
    ASSERT_EQ(setenv("TALV_KEY_FILE", (ProgramFolder() + "/protect.key").c_str(), 1), 0);
    const std::string log = ProgramFolder() + "/log";
    std::filesystem::create_directory(log);
    SetTALVValue("TALV_WORK_LOG_PATH", log.c_str());
    ASSERT_EQ(setenv("TZ", "UTC", 1), 0);
    tzset();
}

TempFolder::TempFolder(const char* prefix) : m_path(platform::MakeTempDir(prefix))
{
    if (m_path.empty())
        throw std::runtime_error("no temporary folder");
}

TempFolder::~TempFolder()
{
    // The error_code overload reports a failed removal without throwing, which would end the
    // program from a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name)
{
    // Copies the old value before setenv or unsetenv can invalidate the pointer from getenv. An
    // empty m_old records that the variable was unset, which differs from being set to an empty
    // text.
    if (const char* old = std::getenv(name))
        m_old = old;
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    // m_name is a plain pointer, so the name passed to the constructor must outlive this object.
    if (m_old)
        setenv(m_name, m_old->c_str(), 1);
    else
        unsetenv(m_name);
}

ScopedZone::ScopedZone(const char* zone)
{
    m_tz.emplace("TZ", zone);
    // The C library keeps the zone it last read, so the changed TZ is loaded explicitly.
    tzset();
}

ScopedZone::~ScopedZone()
{
    // Restores TZ before tzset reads it. Left to the member's own destructor, the restore would
    // come after this body and the old zone would not be loaded.
    m_tz.reset();
    tzset();
}

void IsolatedStore::SetUp()
{
    // Saves both variables before either is overwritten; nullopt makes TearDown unset a variable
    // that did not exist.
    for (const char* name : {"TALV_REGISTRY_DIR", "TALV_KEY_FILE"}) {
        const char* value = std::getenv(name);
        m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    ASSERT_EQ(setenv("TALV_REGISTRY_DIR", m_folder.File("registry").c_str(), 1), 0);
    UseKey("protect.key");
}

void IsolatedStore::TearDown()
{
    for (const auto& [name, value] : m_saved) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
}

void IsolatedStore::UseKey(const std::string& name)
{
    // May be called again during a test to switch key files: the value to restore was saved in
    // SetUp and is not touched here.
    ASSERT_EQ(setenv("TALV_KEY_FILE", m_folder.File(name).c_str(), 1), 0);
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ReadHead(const std::string& path, std::size_t bytes)
{
    std::ifstream in(path, std::ios::binary);
    std::string head(bytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(bytes));
    // Trims to the bytes actually read: asking for 16 from a 3-byte file returns 3, and a file
    // that cannot be opened gives an empty string.
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head;
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

bool Exists(const std::string& path)
{
    struct stat st {};
    // lstat does not follow links, so a symbolic link whose target is gone still counts as
    // existing.
    return ::lstat(path.c_str(), &st) == 0;
}

std::string FolderText(const std::string& folder)
{
    std::string all;
    std::error_code ec;
    // A folder that cannot be opened sets ec and yields no entries. The order of entries is
    // unspecified, so look for a text in the result and do not rely on its position.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
        if (entry.is_regular_file())
            all += ReadText(entry.path().string());
    return all;
}

std::string LogText()
{
    return FolderText(ProgramFolder() + "/log");
}

unsigned FileMode(const std::string& path)
{
    struct stat st {};
    // The mask drops the file type: 0100600 becomes 0600. A failed stat also gives 0, the same as
    // a file with no permission bits.
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777u) : 0u;
}

std::string IniValue(const std::string& file, const char* section, const char* key)
{
    std::vector<char> buffer(32768);
    // The default text lets a caller tell an absent key from one whose value is empty.
    GetPrivateProfileString(section, key, "<missing>", buffer.data(), static_cast<DWORD>(buffer.size()),
                            file.c_str());
    return buffer.data();
}

namespace {

const char* Resolved(const char* root, const char* relative)
{
    // Node-based, so a returned text stays valid while others are added.
    static std::mutex mutex;
    static std::set<std::string> paths;
    std::string path = *relative != '\0' ? std::string(root) + "/" + relative : std::string(root);
    const std::lock_guard<std::mutex> lock(mutex);
    // insert returns the existing entry for a path seen before, so equal paths share one pointer.
    // Nothing is erased, which keeps the pointers usable until static objects are destroyed.
    return paths.insert(std::move(path)).first->c_str();
}

}  // namespace

const char* SourcePath(const char* relative)
{
    return Resolved(TALV_SOURCE_ROOT, relative);
}

const char* BuildPath(const char* relative)
{
    return Resolved(TALV_BUILD_ROOT, relative);
}

pid_t StartProgram(std::vector<std::string> argv)
{
    // Made before the fork: a threaded test program's child may only make
    // async-signal-safe calls before it execs.
    std::vector<char*> raw;
    for (std::string& a : argv)
        raw.push_back(a.data());
    raw.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(raw[0], raw.data());
        // _exit skips the parent's exit handlers and buffered output, which the child inherited.
        // Status 127 follows the shell's convention for a command that could not be run.
        _exit(127);
    }
    return pid;
}

std::string RunProgram(const std::vector<std::string>& args, int* exitCode)
{
    // Stays -1 if the pipe or the start fails, or if a signal ends the child.
    if (exitCode)
        *exitCode = -1;
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& arg : copy)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // Close-on-exec, so that a server the child leaves running cannot hold
    // the pipe open and keep the read below waiting.
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate does not inherit close-on-exec, so standard output survives the exec while the
    // original pipe ends close. Standard error is not captured.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The read loop ends only when no write end is open, so the parent gives up its own first.
    // Reading comes before waitpid because a child with much output would block on a full pipe and
    // never exit.
    close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    if (spawned == 0) {
        int raw = 0;
        if (waitpid(pid, &raw, 0) == pid && WIFEXITED(raw) && exitCode)
            *exitCode = WEXITSTATUS(raw);
    }
    return text;
}

pid_t StartTiedChild(const std::vector<std::string>& args, char** envp, int deathSignal, const passwd* asUser,
                     const char* logFile)
{
    // Everything the child needs is made before the fork: between fork and
    // exec a threaded parent's child may only make async-signal-safe calls.
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& arg : copy)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    char** const env = envp != nullptr ? envp : environ;
    // Taken before the fork so that the child can compare it with getppid and notice a parent that
    // has already died.
    const pid_t parent = getpid();
    int log = -1;
    // Opened before the change of user, so the file needs to be writable for the parent, not for
    // asUser.
    if (logFile != nullptr && (log = open(logFile, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)) < 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        // Groups go first and the user last, because giving up root also gives up the right to
        // change groups.
        if (asUser != nullptr &&
            (setgroups(0, nullptr) != 0 || setgid(asUser->pw_gid) != 0 || setuid(asUser->pw_uid) != 0))
            _exit(126);
        // Set after the change of user, which clears it; a parent that died
        // before this line is seen by getppid.
        if (prctl(PR_SET_PDEATHSIG, deathSignal) != 0 || getppid() != parent)
            _exit(125);
        // execve does not search PATH, so args[0] must be a path. The exit status tells the
        // failures apart: 125 for the tie to the parent, 126 for the user change, 127 for the
        // exec.
        execve(argv[0], argv.data(), env);
        _exit(127);
    }
    if (log >= 0)
        close(log);
    return pid;
}

std::string Shell(const std::string& command)
{
    std::string out = RunProgram({"/bin/sh", "-c", command});
    // Strips trailing line ends, as a shell's command substitution does; the exit status is not
    // passed on.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

int FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    // sin_port is still 0, which makes the kernel pick a free port, and getsockname reads back its
    // choice. Closing the socket releases the port for the caller; 0 means failure.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

int RunPython(const std::string& script, const std::vector<std::string>& args)
{
    // The interpreter the build chose (tests/support/CMakeLists.txt): the
    // system's, which sees the oracles' Debian packages.
    std::vector<std::string> argv{TALV_PYTHON3, script};
    argv.insert(argv.end(), args.begin(), args.end());
    int code = -1;
    RunProgram(argv, &code);
    return code;
}

int RunPythonText(const TempFolder& folder, const std::string& script, const std::vector<std::string>& args,
                  std::string* out)
{
    const std::string scriptPath = folder.File("oracle.py");
    const std::string outPath = folder.File("oracle.out");
    WriteText(scriptPath, script);
    // The output path comes first, so the script finds it in sys.argv[1] and the caller's
    // arguments from sys.argv[2] on.
    std::vector<std::string> all{outPath};
    all.insert(all.end(), args.begin(), args.end());
    const int code = RunPython(scriptPath, all);
    if (out != nullptr)
        *out = ReadText(outPath);
    return code;
}

int WaitChild(pid_t pid)
{
    int raw = 0;
    if (waitpid(pid, &raw, 0) != pid)
        return -1;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

int WaitChildEnd(pid_t pid)
{
    // Polls 400 times at 50 ms, about 20 seconds, then kills and reaps the child. The result is
    // the raw wait status, unlike WaitChild's: exit code 3 comes back as 768.
    for (int i = 0; i < 400; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return status;
        usleep(50 * 1000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

void ExpectRect(const RECT& r, int left, int top, int right, int bottom)
{
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

CTime Utc(int year, int month, int day, int hour, int minute, int second)
{
    // struct tm counts years from 1900 and months from 0, so December 2007 is stored as 107 and
    // 11. timegm reads the fields as UTC whatever TZ holds.
    struct tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return CTime(static_cast<int64_t>(timegm(&t)));
}

void SetTALVValue(const char* name, const char* text)
{
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\TALV", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                       nullptr, &key, nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot create Software\\TALV");
    // The size of a REG_SZ value includes the ending zero, so "abc" is stored as 4 bytes. A null
    // text deletes the value.
    if (text)
        RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                      static_cast<DWORD>(std::strlen(text) + 1));
    else
        RegDeleteValue(key, name);
    RegCloseKey(key);
}

}  // namespace talvtest
