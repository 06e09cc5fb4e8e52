// Thread, command queue and lifetime of a process object.
#include "WvProc/WvProcess.h"

#include "ProcessRun.h"
#include "WvProc/WvProcLog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using wvproc::ProcessRun;
using Guard = std::unique_lock<CCriticalSection>;

const char* const WvProcess::s_strERROR_THREAD_ALREADY_STARTED = "Thread is already started!";

IMPLEMENT_DYNAMIC(WvProcess, CObject)

namespace {

// The run whose thread is the calling thread.
thread_local ProcessRun* t_run = nullptr;

// Runs of objects deleted from their exit notification: their threads end
// on their own and are joined here.
std::vector<std::shared_ptr<ProcessRun>> g_orphans;

void JoinEndedOrphans()
{
    std::erase_if(g_orphans, [](const std::shared_ptr<ProcessRun>& run) {
        if (!run->HasEnded())
            return false;
        pthread_join(run->thread, nullptr);
        return true;
    });
}

// A thread can wait for a run only from outside its thread and handlers.
bool CanWaitFor(const ProcessRun& run)
{
    return !pthread_equal(pthread_self(), run.thread) && run.channel->HandlerCodeOnThisThread() < 0;
}

int RunGuarded(const std::function<int()>& compute)
{
    try {
        return compute();
    } catch (WvProcessException* e) {
        WvProcLog("computation ended by a thread-control failure: %s", e->GetErrorMsg().GetString());
        e->Delete();
    } catch (CException* e) {
        WvProcLog("computation ended by an exception");
        e->Delete();
    } catch (const std::exception& e) {
        WvProcLog("computation ended by an exception: %s", e.what());
    } catch (...) {
        WvProcLog("computation ended by an unknown exception");
    }
    return 0;
}

}  // namespace

// Definition order matters: the list and the orphans exist before the
// guard that empties them, and outlive it.
WvProcess::SyncList WvProcess::ms_syncList;
std::atomic<int> WvProcess::ms_bForceStop{0};
std::atomic<int> WvProcess::ms_bLock{0};
std::shared_ptr<CCriticalSection> WvProcess::ms_pProcessLock;
WvProcess::CInternalSynchronization WvProcess::ms_InterSync;

WvProcess::CInternalSynchronization::CInternalSynchronization() { ms_syncList.clear(); }

WvProcess::CInternalSynchronization::~CInternalSynchronization()
{
    std::vector<std::shared_ptr<ProcessRun>> orphans;
    {
        std::lock_guard guard(m_section);
        ms_syncList.clear();
        orphans.swap(g_orphans);
    }
    // No code of the library may run once it is unloaded.
    for (const auto& run : orphans)
        pthread_join(run->thread, nullptr);
}

WvProcess::WvProcess(void* owner, long ownerParam) : m_pOwner(owner), m_lOwnerParam(ownerParam)
{
    ResetRunTimeData();
}

WvProcess::~WvProcess() { DestroyForDeletion(); }

// ---- thread control ----

void WvProcess::Start()
{
    Guard guard(ms_InterSync.m_section);
    if (IsAliveGuarded())
        throw new WvProcessException(this, s_strERROR_THREAD_ALREADY_STARTED, WvProcessException::kAlreadyStarted);
    JoinEndedThread();
    JoinEndedOrphans();
    ResetRunTimeData();

    if (m_bCommandsEnabled && !m_pEvent) {
        try {
            m_pEvent = std::make_unique<CEvent>();
        } catch (const std::exception& e) {
            throw new WvProcessException(this, e.what(), WvProcessException::kCreateEvent);
        }
    }
    RegisterRunTimeSync();

    auto run = std::make_shared<ProcessRun>(this);
    const int error = run->Launch(&ControllingFunction, m_dwStackSize);
    if (error != 0) {
        UnregisterRunTimeSync();
        ResetRunTimeData();
        throw new WvProcessException(this, WvProcessException::GetLastSystemErrorMsg(error),
                                     WvProcessException::kCreateThread);
    }
    m_run = run;
    m_bThreadHandle = true;
    m_nPriority = THREAD_PRIORITY_NORMAL;
    // The thread is running now, before its first command is queued; it
    // cannot take a command before the guard is left, and Initialize is
    // queued by then, so it runs its job once.
    run->WaitForThreadId();

    CString failure;
    if (!PostThreadCommand(CMD_INITIALIZE, failure)) {
        RequestStop(*run);
        guard.unlock();
        run->WaitEnded(INFINITE);
        guard.lock();
        JoinEndedThread();
        throw new WvProcessException(this, failure, WvProcessException::kPostCommand);
    }
    SetActivityStatus(STATUS_STARTED);
}

void* WvProcess::ControllingFunction(void* param)
{
    const std::shared_ptr<ProcessRun> run = ProcessRun::Adopt(param);
    WvProcess* const self = run->process;
    run->PublishThreadId();
    t_run = run.get();
    DWORD result = static_cast<DWORD>(-1);
    try {
        result = self->ThreadHandler();
    } catch (...) {
        WvProcLog("thread %u ended by an exception", static_cast<unsigned>(run->threadId.load()));
    }
    t_run = nullptr;

    std::lock_guard guard(ms_InterSync.m_section);
    if (!run->orphaned) {
        self->UnregisterRunTimeSync();
        self->ResetRunTimeData();
        self->m_dwExitCode = result;
    }
    run->MarkEnded();
    return nullptr;
}

void WvProcess::PostCommand(int cmd)
{
    std::lock_guard guard(ms_InterSync.m_section);
    if (!m_bThreadHandle)
        return;
    CString failure;
    if (!PostThreadCommand(static_cast<UINT>(cmd), failure))
        throw new WvProcessException(this, failure, WvProcessException::kPostCommand);
}

int WvProcess::Stop(DWORD& exitCode, DWORD steps)
{
    std::shared_ptr<ProcessRun> run;
    {
        std::lock_guard guard(ms_InterSync.m_section);
        if (!IsAliveGuarded()) {
            JoinEndedThread();
            exitCode = m_dwExitCode;
            ResetRunTimeData();
            return 1;
        }
        CString failure;
        if (!PostThreadCommand(CMD_STOP, failure)) {
            exitCode = m_dwExitCode;
            throw new WvProcessException(this, failure, WvProcessException::kPostCommand);
        }
        run = m_run;
    }
    if (CanWaitFor(*run))
        run->WaitEnded(steps == INFINITE ? INFINITE : static_cast<DWORD>(std::min<uint64_t>(steps * uint64_t{100}, INFINITE - 1)));

    std::lock_guard guard(ms_InterSync.m_section);
    IsAliveGuarded();
    JoinEndedThread();
    exitCode = m_dwExitCode;
    return exitCode == STILL_ACTIVE ? 0 : 1;
}

void WvProcess::Kill(DWORD exitCode, BOOL quiet)
{
    Guard guard(ms_InterSync.m_section);
    if (!IsAliveGuarded()) {
        JoinEndedThread();
        m_dwExitCode = exitCode;
        ResetRunTimeData();
        return;
    }
    const std::shared_ptr<ProcessRun> run = m_run;
    RequestStop(*run);
    if (!CanWaitFor(*run))
        return;  // it ends once back from where it called us

    guard.unlock();
    const bool ended = run->WaitEnded(kKillWaitMs);
    guard.lock();
    if (!ended) {
        WvProcLog("thread %u did not stop within %u ms", static_cast<unsigned>(run->threadId.load()),
                  static_cast<unsigned>(kKillWaitMs));
        if (!quiet)
            throw new WvProcessException(this, "The thread did not stop in time.", WvProcessException::kKillThread);
        return;
    }
    JoinEndedThread();  // the thread has reset the object on its way out
    m_dwExitCode = exitCode;
    OnKill();
}

void WvProcess::Destroy() { StopAndRelease(false); }

void WvProcess::DestroyForDeletion() { StopAndRelease(true); }

void WvProcess::StopAndRelease(bool deleting)
{
    Guard guard(ms_InterSync.m_section);
    if (IsAliveGuarded()) {
        const std::shared_ptr<ProcessRun> run = m_run;
        RequestStop(*run);
        if (CanWaitFor(*run)) {
            guard.unlock();
            if (!run->WaitEnded(kKillWaitMs)) {
                WvProcLog("thread %u still runs after %u ms; waiting for it to stop",
                          static_cast<unsigned>(run->threadId.load()), static_cast<unsigned>(kKillWaitMs));
                run->WaitEnded(INFINITE);
            }
            guard.lock();
        } else if (!deleting) {
            return;  // it ends on its own once back from where it called us
        } else if (run->exiting) {
            // Deleted from the exit notification: the thread has left its
            // loop and touches the object no more.
            run->orphaned = true;
            g_orphans.push_back(run);
            m_run.reset();
            UnregisterRunTimeSync();
        } else {
            const int code = run->channel->HandlerCodeOnThisThread();
            std::fprintf(stderr,
                         "WvProcess: a job was deleted by its own thread or inside its notification %d; "
                         "only the exit notification (0) may delete it\n",
                         code);
            WvProcLog("job deleted by its own thread or inside its notification %d", code);
            std::abort();
        }
    }
    JoinEndedThread();
    JoinEndedOrphans();
    m_pEvent.reset();
    ResetRunTimeData();
}

void WvProcess::RequestStop(ProcessRun& run)
{
    run.stopRequested.store(true, std::memory_order_release);
    run.channel->Close();
    if (m_pEvent)
        m_pEvent->SetEvent();
}

void WvProcess::JoinEndedThread()
{
    // Without a handle the thread has passed its last guarded step.
    if (m_run && m_run->joinable && !m_bThreadHandle) {
        pthread_join(m_run->thread, nullptr);
        m_run->joinable = false;
    }
}

bool WvProcess::IsAliveGuarded()
{
    if (!m_bThreadHandle)
        return false;
    m_dwExitCode = STILL_ACTIVE;
    return true;
}

void WvProcess::ResetRunTimeData()
{
    m_bThreadHandle = false;
    SetActivityStatus(STATUS_ENDED);
    m_syncPos.reset();
    std::deque<UINT>().swap(m_commands);
}

// ---- state ----

int WvProcess::IsAlive()
{
    std::lock_guard guard(ms_InterSync.m_section);
    return IsAliveGuarded() ? 1 : 0;
}

DWORD WvProcess::GetExitCode()
{
    std::lock_guard guard(ms_InterSync.m_section);
    return m_bThreadHandle ? STILL_ACTIVE : m_dwExitCode;
}

int WvProcess::GetErrorCode() const
{
    std::lock_guard lock(m_resultMutex);
    return m_nResultCode;
}

CString WvProcess::GetErrorMessage() const
{
    std::lock_guard lock(m_resultMutex);
    return m_strMessage;
}

int WvProcess::WaitForActivityStatus(int status, DWORD steps) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(uint64_t{100} * steps);
    while (GetActivityStatus() != status && m_bThreadHandle) {
        if (steps != INFINITE && std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return GetActivityStatus() == status ? 1 : 0;
}

DWORD WvProcess::GetID()
{
    std::lock_guard guard(ms_InterSync.m_section);
    return m_bThreadHandle ? m_run->threadId.load() : 0;
}

HANDLE WvProcess::GetHandle()
{
    std::lock_guard guard(ms_InterSync.m_section);
    return m_bThreadHandle ? reinterpret_cast<HANDLE>(static_cast<uintptr_t>(m_run->thread)) : nullptr;
}

int WvProcess::GetPriority()
{
    std::lock_guard guard(ms_InterSync.m_section);
    return m_bThreadHandle ? m_nPriority : THREAD_PRIORITY_ERROR_RETURN;
}

int WvProcess::SetPriority(int priority)
{
    std::lock_guard guard(ms_InterSync.m_section);
    if (!m_bThreadHandle || !m_run->SetNice(priority))
        return 0;
    m_nPriority = priority;
    return 1;
}

void WvProcess::SetAttributes(SECURITY_ATTRIBUTES* attributes)
{
    if (attributes == nullptr) {
        m_pSecurityAttributes = nullptr;
        return;
    }
    m_securityAttributes = *attributes;
    m_pSecurityAttributes = &m_securityAttributes;
}

void WvProcess::SetOwnerParams(void* owner, long ownerParam)
{
    m_pOwner = owner;
    m_lOwnerParam = ownerParam;
}

void WvProcess::GetOwnerParams(void*& owner, long& ownerParam) const
{
    owner = m_pOwner;
    ownerParam = m_lOwnerParam;
}

void WvProcess::ResetCommands()
{
    std::lock_guard guard(ms_InterSync.m_section);
    m_commands.clear();
}

// ---- commands ----

int WvProcess::PostThreadCommand(UINT cmd, CString& message)
{
    message.Empty();
    if (!m_bCommandsEnabled || !m_pEvent || cmd == CMD_NONE)
        return 1;
    if (!m_commands.empty() && m_commands.back() == cmd)
        return 1;
    try {
        m_commands.push_back(cmd);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    m_pEvent->SetEvent();
    return 1;
}

int WvProcess::ReceiveCommand(int& cmd)
{
    std::lock_guard guard(ms_InterSync.m_section);
    cmd = CMD_NONE;
    if (!m_bCommandsEnabled || !m_pEvent || m_commands.empty())
        return 0;
    cmd = static_cast<int>(m_commands.front());
    m_commands.pop_front();
    return 1;
}

void WvProcess::WaitForNotification(int& cmd, DWORD timeout)
{
    CEvent* event = nullptr;
    {
        std::lock_guard guard(ms_InterSync.m_section);
        if (m_bCommandsEnabled)
            event = m_pEvent.get();  // lives until Destroy, after the thread
    }
    if (event == nullptr) {
        cmd = CMD_NONE;
        return;
    }
    const ProcessRun* own = t_run != nullptr && t_run->process == this ? t_run : nullptr;
    for (;;) {
        if (own != nullptr && own->stopRequested.load(std::memory_order_acquire)) {
            cmd = CMD_STOP;
            return;
        }
        if (ReceiveCommand(cmd))
            return;
        if (event->Wait(timeout) == WAIT_TIMEOUT) {
            cmd = CMD_IDLE;
            return;
        }
    }
}

int WvProcess::HandleCommandImmediately(int cmd)
{
    std::lock_guard guard(ms_InterSync.m_section);
    if (!m_bThreadHandle || !m_bCommandsEnabled || cmd == CMD_NONE)
        return 0;
    try {
        m_commands.push_front(static_cast<UINT>(cmd));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

DWORD WvProcess::RunCommandLoop(const std::function<int()>& compute, const std::function<void(int)>& outcome)
{
    const auto step = [&] { outcome(RunGuarded(compute)); };
    OnInitThread();
    for (bool looping = true; looping;) {
        const bool paused = GetActivityStatus() == STATUS_PAUSED;
        int cmd = CMD_NONE;
        // A paused loop sleeps until the next command instead of spinning.
        WaitForNotification(cmd, paused ? INFINITE : 0);
        switch (cmd) {
        case CMD_IDLE:
            if (!paused)
                step();
            break;
        case CMD_INITIALIZE:
            HandleCommandImmediately(CMD_RUN);
            break;
        case CMD_RUN:
            if (GetActivityStatus() != STATUS_PAUSED) {
                SetActivityStatus(STATUS_RUNNING);
                step();
            }
            HandleCommandImmediately(CMD_STOP);
            break;
        case CMD_PAUSE:
            SetActivityStatus(STATUS_PAUSED);
            break;
        case CMD_CONTINUE:
            if (GetActivityStatus() == STATUS_PAUSED) {
                SetActivityStatus(STATUS_CONTINUED);
                HandleCommandImmediately(CMD_RUN);
            }
            break;
        case CMD_STOP:
            looping = false;
            break;
        default:  // none, reset and unknown commands
            break;
        }
    }
    OnExitThread();
    return 0;  // the owner may have deleted the object: nothing here touches it
}

// ---- owner notification ----

void WvProcess::SetResult(int code, const CString& message)
{
    std::lock_guard lock(m_resultMutex);
    m_nResultCode = code;
    m_strMessage = message;
}

void WvProcess::Notify(WvWorkStatOwner* owner, int code, const CString& message, WvWorkStatCode wParam)
{
    SetResult(code, message);
    SendToOwner(owner, wParam);
}

void WvProcess::SendToOwner(WvWorkStatOwner* owner, WvWorkStatCode wParam)
{
    std::shared_ptr<wvproc::WorkStatChannel> channel;
    {
        std::lock_guard guard(ms_InterSync.m_section);
        ProcessRun* run = t_run != nullptr && t_run->process == this ? t_run
                          : m_bThreadHandle                          ? m_run.get()
                                                                     : nullptr;
        if (run != nullptr) {
            channel = run->channel;
            if (wParam == WORK_STAT_EXIT && run == t_run)
                run->exiting = true;
        }
    }
    const LPARAM self = reinterpret_cast<LPARAM>(this);
    if (channel)
        channel->Send(owner, wParam, self);
    else
        SendWorkStat(owner, wParam, self);
    // The exit notification may have deleted the object.
}

// ---- process-wide flags ----

void WvProcess::SetForceStopFlag(int stop) { ms_bForceStop.store(stop, std::memory_order_release); }

int WvProcess::GetForceStopFlag() { return ms_bForceStop.load(std::memory_order_acquire) != 0 ? 1 : 0; }

int WvProcess::IsForceStop()
{
    if (ms_bForceStop.load(std::memory_order_acquire) != 0)
        return 1;
    return t_run != nullptr && t_run->stopRequested.load(std::memory_order_acquire) ? 1 : 0;
}

WvProcess::ForceStopProbe WvProcess::GetForceStopProbe()
{
    ForceStopProbe probe;
    if (t_run != nullptr)
        probe.m_ownStop = &t_run->stopRequested;
    return probe;
}

bool WvProcess::ForceStopProbe::operator()() const
{
    return ms_bForceStop.load(std::memory_order_acquire) != 0 ||
           (m_ownStop != nullptr && m_ownStop->load(std::memory_order_acquire));
}

void WvProcess::SetOption(DWORD& mask, int bit, int on)
{
    const DWORD flag = DWORD{1} << (static_cast<unsigned>(bit) % 32u);
    mask = on ? (mask | flag) : (mask & ~flag);
}

int WvProcess::IsEnableOption(DWORD mask, int bit)
{
    return (mask >> (static_cast<unsigned>(bit) % 32u)) & 1u ? 1 : 0;
}
