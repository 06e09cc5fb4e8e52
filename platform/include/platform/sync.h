// Events, critical sections, named cross-process mutexes and worker threads.
#pragma once

#include "platform/wintypes.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// An event as Windows has it: an auto-reset event releases one waiter per
// SetEvent and resets itself; a manual-reset event stays signalled until
// ResetEvent and releases every waiter.
class CEvent {
public:
    explicit CEvent(BOOL initiallySignalled = FALSE, BOOL manualReset = FALSE);
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    BOOL SetEvent();
    BOOL ResetEvent();
    // WAIT_OBJECT_0 when signalled within timeoutMs, else WAIT_TIMEOUT.
    DWORD Wait(DWORD timeoutMs = INFINITE);
    BOOL Lock(DWORD timeoutMs = INFINITE) { return Wait(timeoutMs) == WAIT_OBJECT_0; }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_signalled;
    const bool m_manualReset;
};

// A critical section as Windows has it: the owning thread may enter again.
// Also usable with std::lock_guard and std::scoped_lock.
class CCriticalSection {
public:
    BOOL Lock()
    {
        m_mutex.lock();
        return TRUE;
    }
    BOOL Unlock()
    {
        m_mutex.unlock();
        return TRUE;
    }
    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }
    bool try_lock() { return m_mutex.try_lock(); }

private:
    std::recursive_mutex m_mutex;
};

namespace platform {

// A mutex known by name to every thread of every process of the user, as a
// Windows named mutex is: the owning thread may lock it again and must
// unlock as often. Across processes it is an flock on a file in
// RuntimeDir(); the lock goes with a process that dies.
class NamedMutex {
public:
    explicit NamedMutex(std::string name);
    ~NamedMutex();  // releases what was locked through this object
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // False, with LastErrorCode() ETIMEDOUT, when not got within timeoutMs.
    bool Lock(DWORD timeoutMs = INFINITE);
    // False, with LastErrorCode() EPERM, when the calling thread does not own it.
    bool Unlock();
    const std::string& Name() const { return m_name; }

    struct Shared;

private:
    std::string m_name;
    std::shared_ptr<Shared> m_shared;
    int m_held = 0;
};

// The private folder (mode 0700, owned by the user) for the lock files of
// named mutexes and file locks: "talv" in the user's runtime folder
// (XDG_RUNTIME_DIR, else /run/user/<uid>) when it has one, else
// $XDG_CACHE_HOME/talv/locks or ~/.cache/talv/locks; never a fixed name in
// a folder others can write. Made when missing; the user's own folder with
// a wider mode is made private again. Empty, with LastErrorCode() set and
// RuntimeDirRefusal() saying why, when it cannot be made or is not the
// user's (a link, a file, a folder of another user).
std::string RuntimeDir();

// Why the last RuntimeDir() of this thread failed, naming the folder and,
// where it is not the user's, its owner; empty after one that worked.
std::string RuntimeDirRefusal();

// A thread that is asked to stop, never killed. The body receives a stop
// token and checks it between its steps.
class WorkerThread {
public:
    WorkerThread() = default;
    // Asks to stop and joins; a thread that does not end within
    // kDestructorJoinMs is left running, detached, and reported on stderr.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    static constexpr DWORD kDestructorJoinMs = 10000;

    // False when a thread of this object still runs.
    bool Start(std::function<void(std::stop_token)> body);
    void RequestStop();
    bool StopRequested() const;
    bool IsRunning() const;
    // True when the thread has ended (or none was started) and is joined;
    // false when it still runs after timeoutMs, and stays joinable.
    bool Join(DWORD timeoutMs = INFINITE);
    // RequestStop, then Join(timeoutMs); a thread still running then is
    // detached and false returned. Called on the thread itself (an owner
    // deleting the object from the thread's last notification), it detaches.
    bool StopAndJoin(DWORD timeoutMs);

    struct State;

private:
    std::thread m_thread;
    std::stop_source m_stop;
    std::shared_ptr<State> m_state;
};

}  // namespace platform
