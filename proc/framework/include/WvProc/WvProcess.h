// The worker-thread object on which every long job of the system runs: one
// thread, a first-in first-out queue of integer commands that the owner
// posts and the thread consumes, an activity status, an exit code, and the
// message and result code the thread leaves for its owner.
//
// Threads are never killed. Kill, Stop and deletion ask the thread's loop to
// stop (the computation sees IsForceStop() turn 1) and join it. An owner may
// delete the object in its handler of the exit notification (WM_WORK_STAT 0):
// the thread has left its loop then and touches the object no more. Deleting
// it from inside any other of its notifications is a programming error and
// aborts with a message.
//
// A derived class whose running thread uses members of its own calls
// DestroyForDeletion() first thing in its destructor, so the thread has
// stopped before those members go.
#pragma once

#include "WvProc/WvProcessException.h"
#include "WvProc/WvWorkStat.h"

#include "platform/cobject.h"
#include "platform/cstring.h"
#include "platform/process.h"  // STILL_ACTIVE
#include "platform/sync.h"
#include "platform/thread.h"
#include "platform/wintypes.h"

#include <atomic>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>

namespace wvproc {
struct ProcessRun;
}

class WvProcess : public CObject {
    DECLARE_DYNAMIC(WvProcess)
public:
    // Commands of the queue.
    enum : UINT {
        CMD_NONE = 0,        // never queued
        CMD_IDLE = 1,        // what a wait yields when the queue is empty
        CMD_INITIALIZE = 2,  // queued by Start
        CMD_RUN = 3,
        CMD_PAUSE = 4,
        CMD_CONTINUE = 5,
        CMD_RESET = 6,
        CMD_STOP = 7,
    };
    // Activity status.
    enum {
        STATUS_STARTED = 0,
        STATUS_ENDED = 1,  // not started, or ended
        STATUS_RUNNING = 2,
        STATUS_PAUSED = 3,
        STATUS_CONTINUED = 4,
    };

    static const char* const s_strERROR_THREAD_ALREADY_STARTED;

    explicit WvProcess(void* owner = nullptr, long ownerParam = 0);
    // DestroyForDeletion(): stops and joins a thread that still runs.
    ~WvProcess() override;
    WvProcess(const WvProcess&) = delete;
    WvProcess& operator=(const WvProcess&) = delete;

    // ---- thread control; failures throw WvProcessException* ----
    void Start();
    void Run() { PostCommand(CMD_RUN); }
    void Pause() { PostCommand(CMD_PAUSE); }
    void Continue() { PostCommand(CMD_CONTINUE); }
    void Reset() { PostCommand(CMD_RESET); }
    // Queues the command while a thread exists; 0 and a repeat of the last
    // queued command are dropped.
    void PostCommand(int cmd);
    // Posts Stop and waits up to `steps` x 100 ms (INFINITE: no limit) for
    // the thread to end; 1 when it has ended, 0 with exitCode 259
    // (STILL_ACTIVE) while it runs. Never waits when called from the thread
    // itself or from inside one of its notifications.
    int Stop(DWORD& exitCode, DWORD steps = INFINITE);
    // Asks the thread to stop at once (its computation sees IsForceStop()),
    // tells the owner nothing more, joins it and calls OnKill; exitCode
    // becomes the exit code. A thread that does not stop within
    // kKillWaitMs is left to end on its own: type 3 unless quiet. Called
    // from the thread itself or from inside one of its notifications, it
    // only asks.
    void Kill(DWORD exitCode = 0, BOOL quiet = FALSE);
    // Stops and joins a running thread (waiting as long as it takes), then
    // closes the event and resets the run-time data. Called from the thread
    // itself or from inside one of its notifications, it only asks the
    // thread to stop: the thread ends on its own once back from there.
    void Destroy();

    static constexpr DWORD kKillWaitMs = 10000;

    // ---- state ----
    int IsAlive();
    DWORD GetExitCode();
    int GetErrorCode() const;
    CString GetErrorMessage() const;
    int GetActivityStatus() const { return m_nActivityStatus.load(std::memory_order_acquire); }
    // Waits up to `steps` x 100 ms (INFINITE: no limit) while a thread exists
    // for the status; 1 when the status is reached.
    int WaitForActivityStatus(int status, DWORD steps = INFINITE) const;

    int GetPriority();
    int SetPriority(int priority);
    DWORD GetStackSize() const { return m_dwStackSize; }
    void SetStackSize(DWORD size) { m_dwStackSize = size; }
    SECURITY_ATTRIBUTES* GetAttributes() { return m_pSecurityAttributes; }
    void SetAttributes(SECURITY_ATTRIBUTES* attributes);
    // The thread's system id (gettid) and its pthread_t as a handle; 0 and
    // null without a thread.
    DWORD GetID();
    HANDLE GetHandle();
    void SetOwnerParams(void* owner, long ownerParam);
    void GetOwnerParams(void*& owner, long& ownerParam) const;
    void ResetCommands();

    // ---- process-wide flags and locks ----
    // The force-stop flag every product algorithm polls; on a process
    // thread it also reads 1 once its own object was asked to stop.
    static void SetForceStopFlag(int stop);
    static int IsForceStop();
    // The process-wide flag alone, whatever thread asks (a chain's driver
    // reads it on the thread of a step that was itself asked to stop).
    static int GetForceStopFlag();
    // IsForceStop() of the thread that took it, for the helper threads of
    // that thread's pixel loop; valid while that thread runs.
    class ForceStopProbe {
    public:
        bool operator()() const;

    private:
        friend class WvProcess;
        const std::atomic<bool>* m_ownStop = nullptr;
    };
    static ForceStopProbe GetForceStopProbe();
    static int IsLock();
    static void OpenProcessLocking();
    static void CloseProcessLocking();
    static void ProcessLock();
    static void ProcessUnlock();
    // Bit number (bit modulo 32) of an option mask.
    static void SetOption(DWORD& mask, int bit, int on);
    static int IsEnableOption(DWORD mask, int bit);
    // Reference count of the named critical section; 0 when there is none.
    static int GetSyncReference(const CString& name);

    // One named, reference-counted critical section.
    struct _THREAD_SYNCHRONICITY_TAG {
        CString name;
        std::shared_ptr<CCriticalSection> section;
        int refCount = 0;
    };

    // The library's one guard of every command queue, thread handle, exit
    // code, the flags and the list of named sections.
    class CInternalSynchronization {
    public:
        CInternalSynchronization();
        ~CInternalSynchronization();
        CInternalSynchronization(const CInternalSynchronization&) = delete;
        CInternalSynchronization& operator=(const CInternalSynchronization&) = delete;

        CCriticalSection m_section;
    };

protected:
    // Runs on the thread; returns the thread's exit code.
    virtual DWORD ThreadHandler() = 0;
    // After Kill has stopped the thread; runs under the library's guard, so
    // it must not wait for another process thread.
    virtual void OnKill() {}
    // First and last calls of RunCommandLoop, on the thread.
    virtual void OnInitThread() {}
    virtual void OnExitThread() {}

    // ---- for the threads' own loops ----
    void SetActivityStatus(int status) { m_nActivityStatus.store(status, std::memory_order_release); }
    // The next command: the head of the queue; with an empty queue, waits
    // up to `timeout` ms for one and yields CMD_IDLE when none came; 0 when
    // commands are disabled; CMD_STOP once the object was asked to stop.
    void WaitForNotification(int& cmd, DWORD timeout);
    // Puts the command at the head of the queue; 0 without a thread.
    int HandleCommandImmediately(int cmd);
    // Enter and leave the named section of the object's kind.
    void Lock();
    void Unlock();

    // The command loop of the job and step bases: OnInitThread, then the
    // commands; each Run runs `compute` once and hands its result to
    // `outcome` (an exception escaping `compute` is logged and counts as
    // 0); a paused loop waits for the next command. OnExitThread last.
    DWORD RunCommandLoop(const std::function<int()>& compute, const std::function<void(int)>& outcome);

    // Sets the result code and the message, then sends WM_WORK_STAT with
    // wParam to the owner (lParam this). Nothing is sent once the object was
    // asked to stop or is being deleted.
    void Notify(WvWorkStatOwner* owner, int code, const CString& message, WvWorkStatCode wParam);
    void SetResult(int code, const CString& message);
    // Sends WM_WORK_STAT only. The exit notification (wParam 0) is the last
    // thing a thread does with its object: the owner may delete it there.
    void SendToOwner(WvWorkStatOwner* owner, WvWorkStatCode wParam);

    // Destroy() for a destructor: a thread past its exit notification is
    // left to end on its own; a thread that cannot be waited for otherwise
    // (deletion from the thread or from one of its other notifications)
    // aborts the program, as freeing the object under it would corrupt it.
    void DestroyForDeletion();

    BOOL m_bCommandsEnabled = FALSE;
    BOOL m_bSyncEnabled = FALSE;
    CString m_strSyncName;

private:
    using SyncList = std::list<_THREAD_SYNCHRONICITY_TAG>;

    static void* ControllingFunction(void* param);

    // Callers hold the guard.
    bool IsAliveGuarded();
    void ResetRunTimeData();
    int PostThreadCommand(UINT cmd, CString& message);
    int ReceiveCommand(int& cmd);
    void RegisterRunTimeSync();
    void UnregisterRunTimeSync();
    void RequestStop(wvproc::ProcessRun& run);
    void JoinEndedThread();
    void StopAndRelease(bool deleting);

    std::optional<SyncList::iterator> m_syncPos;
    SECURITY_ATTRIBUTES m_securityAttributes{};
    SECURITY_ATTRIBUTES* m_pSecurityAttributes = nullptr;
    std::atomic<bool> m_bThreadHandle{false};
    std::unique_ptr<CEvent> m_pEvent;
    DWORD m_dwStackSize = 0;
    DWORD m_dwExitCode = static_cast<DWORD>(-2);
    std::atomic<int> m_nActivityStatus{STATUS_ENDED};
    int m_nPriority = THREAD_PRIORITY_NORMAL;
    void* m_pOwner;
    long m_lOwnerParam;
    std::deque<UINT> m_commands;
    // The current or last run of a thread; its thread may still need joining.
    std::shared_ptr<wvproc::ProcessRun> m_run;

    mutable std::mutex m_resultMutex;  // the owner may read while the thread writes
    CString m_strMessage;
    int m_nResultCode = 0;

    static CInternalSynchronization ms_InterSync;
    static std::atomic<int> ms_bForceStop;
    static std::atomic<int> ms_bLock;
    static std::shared_ptr<CCriticalSection> ms_pProcessLock;
    static SyncList ms_syncList;
};
