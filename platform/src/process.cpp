#include "platform/process.h"
#include "platform/inputfile.h"

#include "platform/syserror.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace platform {
namespace {

bool IsExecutableFile(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// A descriptor that becomes readable when the child ends, so a wait with a
// time-out needs no polling; -1 where the kernel lacks it.
int OpenPidFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// Spawn attributes: default dispositions for the signals a caller may have
// ignored (SIGPIPE in network code) and no blocked signals, as a fresh
// program expects.
struct SpawnAttributes {
    posix_spawnattr_t attr;
    SpawnAttributes()
    {
        posix_spawnattr_init(&attr);
        sigset_t none;
        sigset_t defaults;
        sigemptyset(&none);
        sigfillset(&defaults);
        sigdelset(&defaults, SIGKILL);
        sigdelset(&defaults, SIGSTOP);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attr); }
};

struct SpawnFileActions {
    posix_spawn_file_actions_t actions;
    SpawnFileActions() { posix_spawn_file_actions_init(&actions); }
    ~SpawnFileActions() { posix_spawn_file_actions_destroy(&actions); }
};

// Whether a process of the group still runs. Members that have ended but
// wait to be reaped by whoever adopted them do not count: kill(-group, 0)
// would still find them.
bool GroupHasLiveMembers(pid_t group)
{
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        return kill(-group, 0) == 0;
    bool live = false;
    while (!live) {
        const dirent* entry = readdir(proc);
        if (entry == nullptr)
            break;
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        const std::string path = std::string("/proc/") + entry->d_name + "/stat";
        const platform::InputFile file(path);
        if (!file.Open())
            continue;
        char text[512];
        const ssize_t n = read(file.Descriptor(), text, sizeof text - 1);
        if (n <= 0)
            continue;
        text[n] = '\0';
        // "pid (name) state ppid pgrp ...": the name may hold anything but
        // ends at the last ')'.
        const char* end = std::strrchr(text, ')');
        char state = 0;
        int ppid = 0;
        int pgrp = 0;
        if (end != nullptr && std::sscanf(end + 1, " %c %d %d", &state, &ppid, &pgrp) == 3)
            live = pgrp == group && state != 'Z' && state != 'X';
    }
    closedir(proc);
    return live;
}

}  // namespace

Process::~Process() { Release(); }

Process::Process(Process&& other) noexcept
    : m_pid(std::exchange(other.m_pid, -1)), m_pidFd(std::exchange(other.m_pidFd, -1)),
      m_ended(other.m_ended), m_ownGroup(other.m_ownGroup), m_status(other.m_status)
{
}

Process& Process::operator=(Process&& other) noexcept
{
    if (this != &other) {
        Release();
        m_pid = std::exchange(other.m_pid, -1);
        m_pidFd = std::exchange(other.m_pidFd, -1);
        m_ended = other.m_ended;
        m_ownGroup = other.m_ownGroup;
        m_status = other.m_status;
    }
    return *this;
}

void Process::Release()
{
    if (m_pid > 0 && !m_ended && !Reap(false)) {
        // Closing a handle does not end a Windows process either; a thread
        // waits for the child so it does not stay a zombie.
        std::thread([pid = m_pid] {
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    }
    if (m_pidFd >= 0)
        close(m_pidFd);
    m_pid = -1;
    m_pidFd = -1;
    m_ended = false;
    m_ownGroup = false;
    m_status = 0;
}

bool Process::Start(const std::vector<std::string>& argv, const std::string& workingDir, ProcessGroup group,
                    int standardOutput, int standardError, int standardInput)
{
    Release();
    if (argv.empty()) {
        SetLastErrorCode(EINVAL);
        return false;
    }
    const std::string program = FindProgram(argv[0]);
    if (program.empty()) {
        SetLastErrorCode(ENOENT);
        return false;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    SpawnFileActions files;
    SpawnAttributes attributes;
    if (group == ProcessGroup::kOwn) {
        // Group id = the child's pid.
        short flags = 0;
        posix_spawnattr_getflags(&attributes.attr, &flags);
        posix_spawnattr_setflags(&attributes.attr, static_cast<short>(flags | POSIX_SPAWN_SETPGROUP));
        posix_spawnattr_setpgroup(&attributes.attr, 0);
    }
    int rc = standardOutput >= 0 ? posix_spawn_file_actions_adddup2(&files.actions, standardOutput, STDOUT_FILENO) : 0;
    if (rc == 0 && standardError >= 0)
        rc = posix_spawn_file_actions_adddup2(&files.actions, standardError, STDERR_FILENO);
    if (rc == 0 && standardInput >= 0)
        rc = posix_spawn_file_actions_adddup2(&files.actions, standardInput, STDIN_FILENO);
    // Only the standard streams pass to the child, as with no inherited handles.
    if (rc == 0)
        rc = posix_spawn_file_actions_addclosefrom_np(&files.actions, 3);
    if (rc == 0 && !workingDir.empty())
        rc = posix_spawn_file_actions_addchdir_np(&files.actions, workingDir.c_str());
    pid_t pid = -1;
    if (rc == 0)
        rc = posix_spawn(&pid, program.c_str(), &files.actions, &attributes.attr, args.data(), environ);
    if (rc != 0) {
        SetLastErrorCode(rc);
        return false;
    }
    m_pid = pid;
    m_pidFd = OpenPidFd(pid);
    m_ownGroup = group == ProcessGroup::kOwn;
    return true;
}

bool Process::Reap(bool block)
{
    if (m_ended)
        return true;
    int status = 0;
    pid_t rc;
    do {
        rc = waitpid(m_pid, &status, block ? 0 : WNOHANG);
    } while (rc < 0 && errno == EINTR);
    if (rc == 0)
        return false;
    if (rc < 0) {
        // Reaped elsewhere: ended, with no status to tell.
        SetLastErrorCode(errno);
        status = W_EXITCODE(255, 0);
    }
    m_ended = true;
    m_status = status;
    return true;
}

DWORD Process::Wait(DWORD timeoutMs)
{
    if (m_pid <= 0) {
        SetLastErrorCode(ECHILD);
        return WAIT_FAILED;
    }
    if (Reap(false))
        return WAIT_OBJECT_0;
    if (timeoutMs == INFINITE)
        return Reap(true) ? WAIT_OBJECT_0 : WAIT_FAILED;

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return Reap(false) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
        if (m_pidFd >= 0) {
            pollfd ended {m_pidFd, POLLIN, 0};
            poll(&ended, 1, static_cast<int>(std::min<int64_t>(left.count(), 60000)));
        } else {
            std::this_thread::sleep_for(std::min(pause, left));
            pause = std::min(pause * 2, std::chrono::milliseconds(50));
        }
        if (Reap(false))
            return WAIT_OBJECT_0;
    }
}

bool Process::IsRunning() { return m_pid > 0 && !Reap(false); }

DWORD Process::ExitCode()
{
    if (!IsRunning() && m_ended) {
        if (WIFSIGNALED(m_status))
            return 128 + static_cast<DWORD>(WTERMSIG(m_status));
        return static_cast<DWORD>(WEXITSTATUS(m_status));
    }
    return STILL_ACTIVE;
}

int Process::TermSignal()
{
    return !IsRunning() && m_ended && WIFSIGNALED(m_status) ? WTERMSIG(m_status) : 0;
}

bool Process::Terminate(DWORD graceMs)
{
    if (m_pid <= 0) {
        SetLastErrorCode(ECHILD);
        return false;
    }
    if (m_ended)
        return true;
    if (!m_ownGroup) {
        // The pid cannot be reused before we reap it, so signalling it is safe.
        if (Reap(false))
            return true;
        kill(m_pid, SIGTERM);
        if (Wait(graceMs) == WAIT_OBJECT_0)
            return true;
        kill(m_pid, SIGKILL);
        return Wait(INFINITE) == WAIT_OBJECT_0;
    }
    // The group id is the child's pid, not reused while the child is
    // unreaped or any member is left; a group found empty is not signalled
    // again.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(graceMs);
    kill(-m_pid, SIGTERM);
    const bool ended = Wait(graceMs) == WAIT_OBJECT_0;
    // Members that outlive the child have what is left of the grace time.
    while (ended && GroupHasLiveMembers(m_pid) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (ended && !GroupHasLiveMembers(m_pid))
        return true;
    kill(-m_pid, SIGKILL);
    const bool killed = ended || Wait(INFINITE) == WAIT_OBJECT_0;
    // A killed process is gone a moment after the signal; one stuck in the
    // kernel (a dead file server) is not waited for without end.
    const auto killDeadline = Clock::now() + std::chrono::seconds(5);
    while (GroupHasLiveMembers(m_pid) && Clock::now() < killDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return killed;
}

std::string FindProgram(const std::string& name)
{
    if (name.empty())
        return {};
    std::vector<std::string> names {name};
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".exe") == 0)
        names.push_back(name.substr(0, name.size() - 4));

    if (name.find('/') != std::string::npos) {
        for (const std::string& candidate : names) {
            if (IsExecutableFile(candidate))
                return candidate;
        }
        return {};
    }
    std::vector<std::string> dirs {ModuleDir()};
    if (const char* path = std::getenv("PATH")) {
        for (std::string_view rest = path; !rest.empty();) {
            const std::size_t colon = rest.find(':');
            // An empty entry would mean the current folder: never searched.
            if (const std::string_view dir = rest.substr(0, colon); !dir.empty())
                dirs.emplace_back(dir);
            rest = colon == std::string_view::npos ? std::string_view {} : rest.substr(colon + 1);
        }
    }
    for (const std::string& candidate : names) {
        for (const std::string& dir : dirs) {
            if (!dir.empty() && IsExecutableFile(dir + "/" + candidate))
                return dir + "/" + candidate;
        }
    }
    return {};
}

std::vector<std::string> SplitCommandLine(std::string_view line)
{
    std::vector<std::string> args;
    if (line.empty())
        return args;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t i = 0;

    // The program name: up to the closing quote, or to the first blank.
    std::string arg;
    if (line[0] == '"') {
        for (i = 1; i < line.size() && line[i] != '"'; ++i)
            arg += line[i];
        if (i < line.size())
            ++i;
    } else {
        for (; i < line.size() && !blank(line[i]); ++i)
            arg += line[i];
    }
    args.push_back(std::move(arg));

    while (i < line.size() && blank(line[i]))
        ++i;
    if (i == line.size())
        return args;

    arg.clear();
    int quotes = 0;  // 1 inside a quoted part
    std::size_t backslashes = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (blank(c) && quotes == 0) {
            args.push_back(std::move(arg));
            arg.clear();
            backslashes = 0;
            while (i < line.size() && blank(line[i]))
                ++i;
            if (i == line.size())
                return args;
        } else if (c == '\\') {
            arg += c;
            ++backslashes;
            ++i;
        } else if (c == '"') {
            if (backslashes % 2 == 0) {
                arg.resize(arg.size() - backslashes / 2);
                ++quotes;
            } else {
                arg.resize(arg.size() - backslashes / 2 - 1);
                arg += '"';
            }
            backslashes = 0;
            // Runs of quotes: the third quote counted from an opening one is
            // literal and closes the quoted part.
            for (++i; i < line.size() && line[i] == '"'; ++i) {
                if (++quotes == 3) {
                    arg += '"';
                    quotes = 0;
                }
            }
            if (quotes == 2)
                quotes = 0;
        } else {
            arg += c;
            backslashes = 0;
            ++i;
        }
    }
    args.push_back(std::move(arg));
    return args;
}

std::string ModulePath()
{
    std::string path(256, '\0');
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0) {
            SetLastErrorCode(errno);
            return {};
        }
        if (static_cast<std::size_t>(n) < path.size()) {
            path.resize(static_cast<std::size_t>(n));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::string ModuleDir()
{
    const std::string path = ModulePath();
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string {} : path.substr(0, slash);
}

}  // namespace platform
