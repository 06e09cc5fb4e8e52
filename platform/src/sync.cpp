#include "platform/sync.h"

#include "platform/syserror.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using Clock = std::chrono::steady_clock;

namespace {

Clock::time_point DeadlineAfter(DWORD timeoutMs)
{
    return Clock::now() + std::chrono::milliseconds(timeoutMs);
}

}  // namespace

CEvent::CEvent(BOOL initiallySignalled, BOOL manualReset)
    : m_signalled(initiallySignalled != FALSE), m_manualReset(manualReset != FALSE)
{
}

BOOL CEvent::SetEvent()
{
    std::lock_guard lock(m_mutex);
    m_signalled = true;
    if (m_manualReset)
        m_changed.notify_all();
    else
        m_changed.notify_one();
    return TRUE;
}

BOOL CEvent::ResetEvent()
{
    std::lock_guard lock(m_mutex);
    m_signalled = false;
    return TRUE;
}

DWORD CEvent::Wait(DWORD timeoutMs)
{
    std::unique_lock lock(m_mutex);
    const auto signalled = [this] { return m_signalled; };
    if (timeoutMs == INFINITE)
        m_changed.wait(lock, signalled);
    else if (!m_changed.wait_until(lock, DeadlineAfter(timeoutMs), signalled))
        return WAIT_TIMEOUT;
    if (!m_manualReset)
        m_signalled = false;
    return WAIT_OBJECT_0;
}

namespace platform {
namespace {

// Mutex names become file names: anything but a few safe characters is
// written as %XX, so no name can reach outside the runtime folder.
std::string LockFileName(const std::string& name)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string file = "mutex-";
    for (unsigned char c : name) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'
            || c == '-' || c == '.') {
            file += static_cast<char>(c);
        } else {
            file += '%';
            file += hex[c >> 4];
            file += hex[c & 0xF];
        }
    }
    return file + ".lock";
}

bool LockFile(int fd, DWORD timeoutMs)
{
    if (timeoutMs == INFINITE) {
        while (flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR)
                return false;
        }
        return true;
    }
    // flock has no time-out: poll, backing off to a few checks a second.
    const auto deadline = DeadlineAfter(timeoutMs);
    for (auto pause = std::chrono::milliseconds(1);; pause = std::min(pause * 2, std::chrono::milliseconds(50))) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        const auto now = Clock::now();
        if (now >= deadline) {
            errno = ETIMEDOUT;
            return false;
        }
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    }
}

}  // namespace

// One per name and process: threads of the process meet here, and the thread
// that owns it holds the file lock for the whole process.
struct NamedMutex::Shared {
    std::mutex mutex;
    std::condition_variable released;
    std::thread::id owner;
    int count = 0;
    int fd = -1;

    ~Shared()
    {
        if (fd >= 0)
            close(fd);
    }

    void ReleaseOnce()
    {
        if (--count > 0)
            return;
        flock(fd, LOCK_UN);
        owner = {};
        released.notify_one();
    }
};

namespace {

thread_local std::string t_runtimeRefusal;

std::string Refuse(int error, std::string why)
{
    t_runtimeRefusal = std::move(why);
    SetLastErrorCode(error);
    return {};
}

std::string UserText(uid_t uid)
{
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    const std::string id = "uid " + std::to_string(uid);
    if (getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr)
        return std::string(found->pw_name) + " (" + id + ")";
    return id;
}

// An absolute folder named by the variable, or empty.
std::string FolderVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? value : std::string();
}

// The session's runtime folder when it is the user's own: XDG_RUNTIME_DIR,
// or where it is not set (a program started by cron) the one logind makes
// for the user, so that both meet at one lock; else empty.
std::string UserRuntimeFolder()
{
    const char* set = std::getenv("XDG_RUNTIME_DIR");
    const std::string dir = set != nullptr && set[0] != '\0' ? FolderVariable("XDG_RUNTIME_DIR")
                                                               : "/run/user/" + std::to_string(geteuid());
    struct stat st {};
    if (!dir.empty() && lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid()
        && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0)
        return dir;
    return {};
}

std::string HomeFolder()
{
    if (std::string home = FolderVariable("HOME"); !home.empty())
        return home;
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr
        && found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

// Makes dir and its missing parents, each private to the user.
int MakePrivateFolders(const std::string& dir)
{
    for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
        pos = std::min(dir.find('/', pos), dir.size());
        if (mkdir(dir.substr(0, pos).c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    return 0;
}

}  // namespace

std::string RuntimeDir()
{
    std::string dir = UserRuntimeFolder();
    if (!dir.empty()) {
        dir += "/talv";
    } else if (std::string cache = FolderVariable("XDG_CACHE_HOME"); !cache.empty()) {
        dir = cache + "/talv/locks";
    } else if (std::string home = HomeFolder(); !home.empty()) {
        dir = home + "/.cache/talv/locks";
    } else {
        return Refuse(ENOENT, "the user has no home folder for the private lock folder");
    }
    if (const int error = MakePrivateFolders(dir); error != 0)
        return Refuse(error, "Cannot make the private lock folder " + dir + ": " + SystemErrorText(error));
    // Held while it is checked and mended: a name swapped meanwhile is not
    // the folder mended.
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) {
        const int error = errno;
        if (fd >= 0)
            close(fd);
        if (lstat(dir.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            return Refuse(EPERM, "The private lock folder " + dir + " is a symbolic link, made by "
                                     + UserText(st.st_uid));
        if (lstat(dir.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            return Refuse(EPERM, "The private lock folder " + dir + " is not a folder, made by "
                                     + UserText(st.st_uid));
        return Refuse(error, "Cannot use the private lock folder " + dir + ": " + SystemErrorText(error));
    }
    int error = 0;
    std::string why;
    if (st.st_uid != geteuid()) {
        error = EPERM;
        why = "The private lock folder " + dir + " belongs to " + UserText(st.st_uid) + ", not to "
            + UserText(geteuid());
    } else if ((st.st_mode & 07777) != 0700 && fchmod(fd, 0700) != 0) {
        error = errno;
        why = "Cannot make the private lock folder " + dir + " private: " + SystemErrorText(error);
    }
    close(fd);
    if (error != 0)
        return Refuse(error, why);
    t_runtimeRefusal.clear();
    return dir;
}

std::string RuntimeDirRefusal()
{
    return t_runtimeRefusal;
}

NamedMutex::NamedMutex(std::string name) : m_name(std::move(name))
{
    static std::mutex registryMutex;
    static std::map<std::string, std::weak_ptr<Shared>> registry;
    std::lock_guard lock(registryMutex);
    std::erase_if(registry, [](const auto& entry) { return entry.second.expired(); });
    std::weak_ptr<Shared>& entry = registry[m_name];
    m_shared = entry.lock();
    if (!m_shared) {
        m_shared = std::make_shared<Shared>();
        entry = m_shared;
    }
}

NamedMutex::~NamedMutex()
{
    std::lock_guard lock(m_shared->mutex);
    for (; m_held > 0 && m_shared->count > 0; --m_held)
        m_shared->ReleaseOnce();
}

bool NamedMutex::Lock(DWORD timeoutMs)
{
    if (m_name.empty()) {
        SetLastErrorCode(EINVAL);
        return false;
    }
    Shared& shared = *m_shared;
    const auto self = std::this_thread::get_id();
    const auto deadline = DeadlineAfter(timeoutMs == INFINITE ? 0 : timeoutMs);
    std::unique_lock lock(shared.mutex);
    if (shared.count > 0 && shared.owner == self) {
        ++shared.count;
        ++m_held;
        return true;
    }
    const auto isFree = [&shared] { return shared.count == 0; };
    if (timeoutMs == INFINITE) {
        shared.released.wait(lock, isFree);
    } else if (!shared.released.wait_until(lock, deadline, isFree)) {
        SetLastErrorCode(ETIMEDOUT);
        return false;
    }
    if (shared.fd < 0) {
        const std::string dir = RuntimeDir();
        if (dir.empty())
            return false;
        const std::string path = dir + "/" + LockFileName(m_name);
        shared.fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (shared.fd < 0) {
            SetLastErrorCode(errno);
            return false;
        }
    }
    shared.owner = self;
    shared.count = 1;
    lock.unlock();  // threads of this process now wait on count, not on the file

    const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    const bool locked = LockFile(shared.fd, timeoutMs == INFINITE
                                                ? INFINITE
                                                : static_cast<DWORD>(std::max<int64_t>(0, remaining.count())));
    const int error = errno;
    lock.lock();
    if (!locked) {
        shared.count = 0;
        shared.owner = {};
        shared.released.notify_one();
        SetLastErrorCode(error);
        return false;
    }
    ++m_held;
    return true;
}

bool NamedMutex::Unlock()
{
    std::lock_guard lock(m_shared->mutex);
    if (m_shared->count == 0 || m_shared->owner != std::this_thread::get_id()) {
        SetLastErrorCode(EPERM);
        return false;
    }
    m_shared->ReleaseOnce();
    --m_held;
    return true;
}

struct WorkerThread::State {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

WorkerThread::~WorkerThread()
{
    if (!StopAndJoin(kDestructorJoinMs))
        std::fprintf(stderr, "worker thread did not stop within %u ms; left running\n",
                     static_cast<unsigned>(kDestructorJoinMs));
}

bool WorkerThread::Start(std::function<void(std::stop_token)> body)
{
    if (IsRunning())
        return false;
    if (m_thread.joinable())
        m_thread.join();  // ended already: joins at once
    m_stop = std::stop_source();
    m_state = std::make_shared<State>();
    try {
        m_thread = std::thread([state = m_state, token = m_stop.get_token(), body = std::move(body)] {
            body(token);
            std::lock_guard lock(state->mutex);
            state->done = true;
            state->ended.notify_all();
        });
    } catch (const std::system_error& e) {
        SetLastErrorCode(e.code().value());
        m_state.reset();
        return false;
    }
    return true;
}

void WorkerThread::RequestStop() { m_stop.request_stop(); }

bool WorkerThread::StopRequested() const { return m_stop.stop_requested(); }

bool WorkerThread::IsRunning() const
{
    if (!m_state)
        return false;
    std::lock_guard lock(m_state->mutex);
    return !m_state->done;
}

bool WorkerThread::Join(DWORD timeoutMs)
{
    if (!m_thread.joinable())
        return true;
    if (m_thread.get_id() == std::this_thread::get_id())
        return false;  // a thread cannot wait for itself
    {
        std::unique_lock lock(m_state->mutex);
        const auto done = [this] { return m_state->done; };
        if (timeoutMs == INFINITE)
            m_state->ended.wait(lock, done);
        else if (!m_state->ended.wait_until(lock, DeadlineAfter(timeoutMs), done))
            return false;
    }
    m_thread.join();
    return true;
}

bool WorkerThread::StopAndJoin(DWORD timeoutMs)
{
    RequestStop();
    if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id()) {
        m_thread.detach();  // on its way out: it ends when its caller returns
        return true;
    }
    if (Join(timeoutMs))
        return true;
    m_thread.detach();
    return false;
}

}  // namespace platform
