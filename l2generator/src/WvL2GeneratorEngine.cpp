/*
 * Carries out a level-2 run as a queue of steps, one step at a time. RunL2 checks the input,
 * claims the output names, which redirects writing into a hidden work folder, and queues the ready
 * works; RunNextProcess then starts the head. A step's messages arrive in OnWorkStat, which takes
 * an ended step off the queue and starts the next, until CompleteRun closes the data sets and
 * moves the products into place or discards them. A run that cannot be prepared ends in AbortRun
 * instead. One mutex guards the run's state, and notices wait until it is released.
 */
#include "WvL2GeneratorEngine/WvL2GeneratorEngine.h"

#include "WvL2GeneratorEngine/WvL2GeneratorHost.h"
#include "WvL2GeneratorEngine/WvRunOutputs.h"

#include "WvCommonObj/WvUITALVOption.h"
#include "WvDataSet/WvDataSetL1B.h"
#include "WvDataSet/WvDataSetL2.h"
#include "WvParm/WvDataScheduleL2N.h"
#include "WvParm/WvDataScheduleL3.h"
#include "WvParm/WvDataServerSchedule.h"
#include "WvParm/WvLogFile.h"
#include "WvProc/WvProcL2.h"
#include "WvProc/WvProcL2Daily.h"
#include "WvProc/WvProcL2Merge.h"
#include "WvProc/WvProcessException.h"
#include "WvUtil/TALVEnv.h"
#include "WvUtil/TALVLog.h"
#include "WvUtil/WvUtil.h"

#include "platform/messagebox.h"
#include "platform/profile.h"
#include "platform/tempfile.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <thread>

namespace {

// Environment flag of each level-2 step; BD and RRS share the AC flag.
constexpr int kL2EnableFlag[WvL2GeneratorEngine::kL2StepCount] = {1, 2, 3, 3, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
// Not a step's flag: RunL2 asks it whether the run makes new files (nonzero answer) or updates
// existing ones (zero). Without an environment new files are made.
constexpr int kFileCheckFlag = 0;

}  // namespace

// The names are joined to the output folder, so a separator would lead out of it: "../a" is
// refused for its slash, while "a..b" passes because the dots are compared with the whole name.
bool WvL2GeneratorEngine::IsPlainFileName(const CString& name)
{
    return name.FindOneOf("/\\*?[]") < 0 && name != "." && name != "..";
}

WvL2GeneratorEngine::WvL2GeneratorEngine(WvL2GeneratorHost* host)
    : m_pHost(host), m_pProcessOwner(this), m_tmAuxReference(2000, 1, 1, 0, 0, 0)
{
    m_strTempFolder = platform::TempDir().c_str();
}

WvL2GeneratorEngine::~WvL2GeneratorEngine()
{
    // The steps are deleted outside the lock: deleting joins a running step, and a report of it
    // that waits for the lock in OnWorkStat could otherwise never finish.
    std::deque<WvProcL2*> queue;
    {
        std::lock_guard lock(m_mutex);
        m_bClosing = true;
        queue.swap(m_queue);
    }
    // Deleting a running step stops and joins it; it reports nothing more,
    // and a report already under way finds the engine closing.
    for (WvProcL2* process : queue)
        delete process;
    std::lock_guard lock(m_mutex);
    ReleaseDataSets();
    m_pOutputs.reset();
}

// Locks nest on one thread, as when OnWorkStat calls RunNextProcess, so the mutex must allow
// relocking by its owner. The depth tells the outermost lock from the inner ones.
WvL2GeneratorEngine::RunLock::RunLock(const WvL2GeneratorEngine& engine) : m_engine(engine)
{
    m_engine.m_mutex.lock();
    ++m_engine.m_nLockDepth;
}

WvL2GeneratorEngine::RunLock::~RunLock()
{
    std::vector<Notice> notices;
    // Notices are shown by the outermost lock alone. A run that completes inside RunNextProcess,
    // called from OnWorkStat, is at depth 2: the inner exit brings it to 1 and shows nothing, the
    // outer one to 0 and shows the box after unlocking, so an open box does not block the engine.
    if (--m_engine.m_nLockDepth == 0 && !m_engine.m_notices.empty()) {
        notices.swap(m_engine.m_notices);
        // Raised before the mutex is released, so that WaitForIdle cannot see an empty notice list
        // and report idle while the boxes are still to be shown.
        ++m_engine.m_nNoticesShowing;
    }
    m_engine.m_mutex.unlock();
    if (notices.empty())
        return;
    for (const Notice& notice : notices)
        platform::MessageBox(notice.text.str(), {}, notice.type);
    // Told under the lock: a waiter that finds the engine idle may delete
    // it as soon as it holds the lock.
    std::lock_guard lock(m_engine.m_mutex);
    --m_engine.m_nNoticesShowing;
    m_engine.m_idle.notify_all();
}

// Call with the lock held: the text goes to the log at once, but the box appears when the
// outermost RunLock ends.
void WvL2GeneratorEngine::Notify(const CString& text, UINT type)
{
    TALVLog::PrintTagged("WvL2Generator", "%s", text.GetString());
    m_notices.push_back({text, type});
}

// Takes ownership and deletes the schedule held before. No lock is taken, so the call must not
// overlap one that uses the schedule, such as RunL2.
void WvL2GeneratorEngine::SetScheduleL2N(std::unique_ptr<WvDataScheduleL2N> schedule)
{
    m_pScheduleL2N = std::move(schedule);
}

void WvL2GeneratorEngine::SetScheduleDaily(std::unique_ptr<WvDataScheduleL3> schedule)
{
    m_pScheduleDaily = std::move(schedule);
}

void WvL2GeneratorEngine::SetServerSchedule(std::unique_ptr<WvDataServerSchedule> plan)
{
    m_pServerSchedule = std::move(plan);
}

void WvL2GeneratorEngine::SetOptions(std::unique_ptr<WvUITALVOption> options)
{
    m_pOptions = std::move(options);
    // Null options leave the three folders as they were, but ValidateRun then refuses the next
    // run.
    if (m_pOptions) {
        m_strConfigFolder = m_pOptions->GetInterConfigPath();
        m_strLogFolder = m_pOptions->GetLogPath();
        m_strAuxFolder = m_pOptions->GetAuxPath();
    }
}

// An edge is a size, not an end position. Index 0 of the start and edge arrays is the column,
// index 1 the row. RunL2 takes the sizes from here but starts its works at row and column 0.
int WvL2GeneratorEngine::SetImageWindow(const tagWvParmWork* record)
{
    m_nColumns = record->colEdge;
    m_nRows = record->rowEdge;
    m_nStart[0] = record->colStart;
    m_nStart[1] = record->rowStart;
    m_nEdge[0] = record->colEdge;
    m_nEdge[1] = record->rowEdge;
    return 1;
}

// Looks at the queue alone, so it can answer 1 while the closing notice is still open; WaitForIdle
// waits for that notice too.
int WvL2GeneratorEngine::IsIdle() const
{
    RunLock lock(*this);
    return m_queue.empty() ? 1 : 0;
}

// Returns false on timeout. The wait gives up one level of the lock, so a caller that already
// holds a RunLock would keep the steps' reports out and wait in vain.
bool WvL2GeneratorEngine::WaitForIdle(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    return m_idle.wait_for(lock, timeout,
                           [&] { return m_queue.empty() && m_notices.empty() && m_nNoticesShowing == 0; });
}

int WvL2GeneratorEngine::IsRunFailed() const
{
    RunLock lock(*this);
    return m_nRunFailed;
}

// The checks run from the loaded parts to what is read from them: CheckServers needs the schedule.
// The work count must match exactly, because work numbers index the table of step flags and the
// bits of the awaited set.
int WvL2GeneratorEngine::ValidateRun(CString* error) const
{
    if (!m_pScheduleL2N || m_pScheduleL2N->GetWorkCount() != kL2StepCount) {
        *error = "The level-2 schedule is not loaded";
        return 0;
    }
    if (!m_pServerSchedule) {
        *error = "The server plan is not loaded";
        return 0;
    }
    if (!m_pOptions) {
        *error = "The system folders are not loaded";
        return 0;
    }
    if (!CheckServers(*m_pScheduleL2N, error))
        return 0;
    for (const CString* name : {&m_files.l2aName, &m_files.l2bName, &m_files.l2cName, &m_files.l2pName}) {
        if (!IsPlainFileName(*name)) {
            *error = "Output file names must be plain file names: " + *name;
            return 0;
        }
    }
    return 1;
}

// Works that are not activated may name any server, since no record is looked up for them.
int WvL2GeneratorEngine::CheckServers(const WvDataSchedule& schedule, CString* error) const
{
    for (int w = 0; w < schedule.GetWorkCount(); ++w) {
        if (!schedule.IsActivated(w))
            continue;
        const int server = schedule.GetServerID(w);
        if (!WvDataServerSchedule::CheckServer(server)) {
            error->Format("Work %s names server %d; the server plan has servers 0 and 1 only",
                          schedule.GetWorkName(w).GetString(), server);
            return 0;
        }
    }
    return 1;
}

int WvL2GeneratorEngine::RunL2(const WvL2FileSet& files, TALVEnv* env)
{
    RunLock lock(*this);
    if (!files.IsComplete())
        return 0;
    // These early returns bypass AbortRun on purpose: it would clear the queue and discard the
    // outputs of the run in progress.
    if (!m_queue.empty()) {
        PrintLog("Failed to Prepare to Run L2: a run is in progress");
        return 0;
    }
    m_procTime.SetStartTime(WvUtil::GetCurrentTimeUTC(nullptr));
    m_files = files;
    m_strOutputFolder = files.outputFolder;
    m_nRunFailed = 0;
    m_failedSteps.clear();
    m_firstFailure.Empty();
    m_stepErrors.clear();
    ClearQueue();
    ReleaseDataSets();
    const std::string l1b = (std::filesystem::path(files.l1bFolder.GetString()) / files.l1bName.GetString()).string();
    m_runInputs = platform::RunInputs({l1b});

    CString error(m_runInputs.Refusal());
    // ValidateRun is asked only when the input was not refused, so its message cannot replace the
    // refusal.
    if (!error.IsEmpty() || !ValidateRun(&error)) {
        PrintFailure(error);
        AbortRun("Failed to Prepare to Run L2");
        return 0;
    }
    m_l1bPrefetch = std::make_unique<platform::FilePrefetch>(l1b);
    const int create = env ? env->IsAlgEnable(kFileCheckFlag) : 1;
    // Must come before the files are created: a successful claim points m_strOutputFolder at the
    // work folder, and files made earlier would land under their final names.
    if (!ClaimOutputs(L2OutputNames(), create, BrowseImageNames())) {
        AbortRun("Failed to Create New Files");
        return 0;
    }
    SnapshotOutputFolder();
    if (!CreateL2Files(create)) {
        AbortRun("Failed to Create New Files");
        return 0;
    }

    m_pScheduleL2N->InitWorkFlag();
    WvProcess::SetForceStopFlag(0);
    // Nothing is started here; the loop only prepares works. Each pass takes at most one ready
    // work and marks it finished at once, which frees the works waiting for it, so the queue ends
    // up in dependency order. As many passes as there are works are enough; passes that find none
    // ready do nothing.
    for (int pass = 0; pass < kL2StepCount; ++pass) {
        const int w = m_pScheduleL2N->GetNextWork(-1);
        if (w != -1) {
            tagWvParmWork* r = m_pServerSchedule->GetServerSchedule(m_pScheduleL2N->GetServerID(w));
            r->rowStart = 0;
            r->rowEdge = m_nRows;
            r->colStart = 0;
            r->colEdge = m_nColumns;
            r->processGroup = 0;
            r->processId = w;
            r->processMode = m_pScheduleL2N->GetMode(w);
            r->reserved = 0;
            r->dataTime = m_pScheduleL2N->GetDataTimeT();
            for (int b = 0; b < tagWvParmWork::kProductSaveCount; ++b)
                r->productSave[b] = m_pScheduleL2N->IsSaving(w, b);
            r->optionMask = m_pScheduleL2N->GetModeSave(w);
            if (!PrepareL2Process(w, r, env)) {
                AbortRun("Failed to Prepare to Run L2");
                return 0;
            }
            // Also reached for a step switched off in the environment: it counts as done, so the
            // works that depend on it are still prepared.
            m_pScheduleL2N->WorkFinish(w, 1);
        }
    }
    // If no work was ready, the data sets were never opened; this mark makes CompleteRun remove
    // the work files all the same.
    m_bLevel2Run = true;
    NoteWaitingWorks();
    m_nStepTotal = static_cast<int>(m_queue.size());
    SetProductStorage();
    // Returns 1 with a step running. An empty queue, or one in which no step could start,
    // completes the run within this call and returns 0.
    return RunNextProcess();
}

// Lists the activated works that never became ready. It keeps two texts: the log line says why
// each awaited work is missing, the shorter one is kept for the run's last line.
void WvL2GeneratorEngine::NoteWaitingWorks()
{
    const WvDataScheduleL2N& schedule = *m_pScheduleL2N;
    m_waitingWorks.clear();
    for (int w = 0; w < kL2StepCount; ++w) {
        if (!schedule.IsActivated(w) || schedule.IsWorkDone(w))
            continue;
        CString awaited, why;
        const std::uint32_t set = schedule.GetAwaitedWorks(w);
        for (int i = 0; i < kL2StepCount; ++i) {
            // Bit i stands for work i: a set of 5 (binary 101) names works 0 and 2.
            if (!(set >> i & 1u))
                continue;
            const CString name = schedule.GetWorkName(i);
            awaited += (awaited.IsEmpty() ? "" : ", ") + name;
            why += (why.IsEmpty() ? "" : ", ") + name +
                   (schedule.IsActivated(i) ? " (did not run)" : " (not in the schedule)");
        }
        PrintLog("Not Run: " + schedule.GetWorkName(w) + " waits for " + why);
        m_waitingWorks.push_back(schedule.GetWorkName(w) + " (waits for " + awaited + ")");
    }
}

// Needs the filled queue, where it looks for a merge step, and must run before the first step
// starts so that no step stores products under the earlier setting.
void WvL2GeneratorEngine::SetProductStorage()
{
    // Straight into the files only where the merge would have copied them
    // there: without it the run leaves its files without the products.
    const bool merges = std::any_of(m_queue.begin(), m_queue.end(),
                                    [](WvProcL2* step) { return dynamic_cast<WvProcL2Merge*>(step) != nullptr; });
    for (WvDataSetL2* set : {m_pL2A.get(), m_pL2B.get(), m_pL2C.get(), m_pL2P.get()}) {
        if (set == nullptr)
            continue;
        set->SetStoreInFile(merges && RemovesProductFiles());
        set->SetProductPictures(!RemovesProductPictures());
    }
}

int WvL2GeneratorEngine::PrepareL2Process(int step, tagWvParmWork* record, TALVEnv* env)
{
    // The server's record can be filled again for the next work on the same server, so this step
    // is prepared from a copy.
    tagWvParmWork local = *record;
    PrintLogF("Preparing Process %d", step);
    // The run's sets open before its first step, also when a schedule
    // without the geometry step starts elsewhere.
    if (step == 0 || !m_pL1B) {
        CString error;
        if (!OpenL2DataSets(&local, &error)) {
            PrintLog(error);
            PrintLog("Failed to Prepare to Run L2");
            return 0;
        }
    }
    if (step < 0 || step >= kL2StepCount)
        return 0;
    // Skipping is a success: returning 0 would make RunL2 abort the whole run. The data sets are
    // already open by now, so a disabled first step still leaves them ready for the others.
    if (env && !env->IsAlgEnable(kL2EnableFlag[step]))
        return 1;
    CString failure;
    if (!RunL2Runner(step, &local, &failure)) {
        PrintLogF("%s: %s", GetL2RunnerName(step), failure.GetString());
        return 0;
    }
    return 1;
}

int WvL2GeneratorEngine::RunNextProcess()
{
    RunLock lock(*this);
    // After a stop request the waiting steps are dropped, but a step still alive stays at the
    // head; its exit message brings control back here, and the queue is cleared then.
    if (WvProcess::GetForceStopFlag() && !m_queue.empty() && !m_queue.front()->IsAlive())
        ClearQueue();
    while (!m_queue.empty()) {
        WvProcL2* head = m_queue.front();
        // Keeps the steps sequential: while the head runs, a further call changes nothing.
        if (head->IsAlive())
            return 1;
        if (m_nRunFailed && dynamic_cast<WvProcL2Merge*>(head)) {
            // The products of the failed steps are missing: a merge of the
            // rest would claim whole products that are not.
            PrintLogF("%s: Failed, None Products Generated: a step before it failed",
                      head->GetProcessName().GetString());
            m_queue.pop_front();
            delete head;
            continue;
        }
        if (m_nRunFailed && IsLevel3Run()) {
            // A day's files are kept whole or not at all: the steps after a
            // failed one would only be discarded.
            PrintLogF("%s: Not run: a step before it failed", head->GetProcessName().GetString());
            m_queue.pop_front();
            delete head;
            continue;
        }
        std::this_thread::sleep_until(m_firstStepAt);  // a second after the files were made
        try {
            head->Start();
        } catch (WvProcessException* e) {
            // A step that cannot start is a failed step: the chain goes on.
            const CString why = "Failed to Start Process: " + e->GetErrorMsg();
            PrintLogF("%s: %s", head->GetProcessName().GetString(), why.GetString());
            e->Delete();
            m_nRunFailed = 1;
            NoteFailedStep(head->GetProcessName(), why);
            m_queue.pop_front();
            delete head;
            continue;
        }
        const int level = head->GetParmWorkServer()->processGroup == kL3ProcessGroup ? 3 : 2;
        CString status;
        // The running step is still in the queue: with 15 steps in total and 13 queued, this is 15
        // - 13 + 1, so "3/15 step".
        status.Format("[L%d Data processing is running.] %s, %d/%d step", level, head->GetProcessName().GetString(),
                      m_nStepTotal - static_cast<int>(m_queue.size()) + 1, m_nStepTotal);
        SetStatus(status);
        return 1;
    }
    CompleteRun();
    return 0;
}

LRESULT WvL2GeneratorEngine::OnWorkStat(WPARAM wParam, LPARAM lParam)
{
    RunLock lock(*this);
    if (m_bClosing)
        return 0;
    // The message carries a WvProcess pointer, so it is turned back into that type first and only
    // then cast down; going straight to WvProcL2 could give a wrong address.
    auto* process = static_cast<WvProcL2*>(reinterpret_cast<WvProcess*>(lParam));
    switch (wParam) {
    case WORK_STAT_EXIT: {
        ReportStatus(process);
        if (const auto* daily = dynamic_cast<const WvProcL2Daily*>(process))
            m_skippedHours.insert(m_skippedHours.end(), daily->GetSkippedHours().begin(),
                                  daily->GetSkippedHours().end());
        // Any other result fails the run, yet in a level-2 run the later steps still go on, except
        // the merge.
        if (process->GetErrorCode() != RESULT_FINISHED) {
            m_nRunFailed = 1;
            const auto error = m_stepErrors.find(process);
            NoteFailedStep(process->GetProcessName(),
                           error != m_stepErrors.end() ? error->second : process->GetErrorMessage());
        }
        m_stepErrors.erase(process);
        for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
            if (*it == process) {
                m_queue.erase(it);
                delete process;
                break;
            }
        }
        RunNextProcess();
        break;
    }
    case WORK_STAT_ERROR:
    case WORK_STAT_PROGRESS:
        NoteStepMessage(process, wParam == WORK_STAT_ERROR);
        ReportStatus(process);
        break;
    case WORK_STAT_TRANSFER:
        ReportStatus(process);
        break;
    default:
        break;
    }
    return 0;
}

void WvL2GeneratorEngine::OnProcessingStop()
{
    if (platform::MessageBox("Do you want stop ?", {}, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Set before taking the lock, so a running step can notice the request without waiting for the
    // engine. Asking first, also without the lock, lets the run continue while the question is
    // open.
    WvProcess::SetForceStopFlag(1);
    RunLock lock(*this);
    // Makes CompleteRun discard the products even if the running step still finishes well. RunL2
    // sets both flags back to 0.
    m_nRunFailed = 1;
    PrintLog("Processing is ending by user. Wait...");
}

// A step's first error is its reason, unless a message of it says what the
// system refused ("Cannot write ...: No space left on device"): that one is.
void WvL2GeneratorEngine::NoteStepMessage(const WvProcL2* process, bool error)
{
    const CString text = process->GetErrorMessage();
    const bool refusal = text.Find("Cannot ") >= 0;
    // With the messages "Step failed" (error), "Cannot write a" and "Cannot write b", the first is
    // held, the second replaces it, and the third is ignored by the test below.
    auto [held, added] = m_stepErrors.try_emplace(process, CString());
    if (held->second.Find("Cannot ") >= 0)
        return;
    if (refusal || (error && held->second.IsEmpty()))
        held->second = text;
    else if (added)
        m_stepErrors.erase(held);
}

// Steps are listed in the order they failed, but only the first reason is kept; without a text the
// step's name stands in for it.
void WvL2GeneratorEngine::NoteFailedStep(const CString& step, const CString& why)
{
    m_failedSteps.push_back(step);
    if (m_firstFailure.IsEmpty())
        m_firstFailure = why.IsEmpty() ? step : why;
}

// The order matters: provenance is written while the data sets are open, the sets are closed
// before their files are moved, and the result is reported only after the move, which can still
// fail.
void WvL2GeneratorEngine::CompleteRun()
{
    m_procTime.SetEndTime(WvUtil::GetCurrentTimeUTC(nullptr));
    // A failed run keeps none of the products it made, and one whose file
    // could not be completed (a full disk) cannot be stamped.
    const bool stamped = !(m_nRunFailed && m_pOutputs);
    if (stamped && m_pL2A && m_pL2B && m_pL2C && m_pL2P)
        WriteL2Provenance();
    if (stamped && m_pL3 && m_pL3P)
        WriteL3Provenance();
    RemoveSideFiles();
    if (m_pL2B || m_bLevel2Run)
        RemoveWorkFiles();
    ReleaseDataSets();
    m_runInputs.Release();
    // Read now because SettleOutputs drops the claim.
    const bool claimed = m_pOutputs != nullptr;
    // A failed commit sets m_nRunFailed, so the last line and the code given to the host below
    // reflect it.
    SettleOutputs(!m_nRunFailed);
    SetStatus("All processes ended.");
    // The run's last line: what failed, what did not run and what is kept.
    if (claimed) {
        const auto list = [](const std::vector<CString>& items) {
            CString text;
            for (const CString& item : items)
                text += (text.IsEmpty() ? "" : ", ") + item;
            return text;
        };
        const CString failed = list(m_failedSteps);
        // Ends with its own separator, so the last line can read "Run ended with works not run: A
        // (waits for B); the products of the works that ran are in ...".
        const CString notRun = m_waitingWorks.empty() ? CString() : "not run: " + list(m_waitingWorks) + "; ";
        CString skipped;
        for (const CString& hour : m_skippedHours)
            skipped += hour + "; ";
        if (!m_nRunFailed && notRun.IsEmpty())
            PrintLog("Run succeeded" + (skipped.IsEmpty() ? CString(": ") : "; " + skipped) + "the products are in " +
                     m_strOutputFolder);
        else if (!m_nRunFailed)
            PrintLog("Run ended with works " + notRun + skipped + "the products of the works that ran are in " +
                     m_strOutputFolder);
        else if (!failed.IsEmpty())
            PrintLog("Run failed: " + failed + " failed, the first with: " + m_firstFailure + "; " + notRun +
                     "no product of the run was kept");
        else
            PrintLog("Run failed: it was stopped or its products could not be kept; " + notRun +
                     "no product of the run was kept");
    }
    m_waitingWorks.clear();
    m_skippedHours.clear();
    m_bLevel2Run = false;
    m_idle.notify_all();
    if (m_pHost)
        m_pHost->RunEnded();
    // No notice in this mode: a box would wait for someone to answer it before the program could
    // close.
    if (m_nCloseWhenDone) {
        if (m_pHost)
            m_pHost->CloseProgram(m_nRunFailed);
    } else {
        Notify("All processes ended.", MB_OK | MB_ICONINFORMATION);
    }
}

// Ends a run that failed during preparation. It also works before anything was claimed, since
// SettleOutputs then does nothing. It shows no notice of its own.
void WvL2GeneratorEngine::AbortRun(const CString& reason)
{
    PrintLog(reason);
    PrintLog("Run failed: " + reason + (m_firstFailure.IsEmpty() ? CString() : ": " + m_firstFailure) +
             "; no product of the run was kept");
    ClearQueue();
    ReleaseDataSets();
    m_runInputs.Release();
    // Nothing ran: the files this run made hold nothing.
    SettleOutputs(false);
    m_nRunFailed = 1;
    m_nKeepProductData = m_nKeepProductImage = 0;
    m_waitingWorks.clear();
    m_skippedHours.clear();
    m_bLevel2Run = false;
    m_idle.notify_all();
    if (m_pHost)
        m_pHost->RunEnded();
    if (m_nCloseWhenDone && m_pHost)
        m_pHost->CloseProgram(1);
}

// Deleting a step that runs waits for it to end, so RunNextProcess calls this only when the head
// is not alive.
void WvL2GeneratorEngine::ClearQueue()
{
    while (!m_queue.empty()) {
        WvProcL2* process = m_queue.front();
        m_queue.pop_front();
        // A later step may be made at this address: it starts without a reason.
        m_stepErrors.erase(process);
        delete process;
    }
}

// The queue must be emptied first, because the steps work on these sets. It is called at the start
// of a run as well as at its end, and resetting an empty pointer is harmless.
void WvL2GeneratorEngine::ReleaseDataSets()
{
    m_l1bPrefetch.reset();
    m_pL1B.reset();
    m_pL2A.reset();
    m_pL2B.reset();
    m_pL2C.reset();
    m_pL2P.reset();
    m_pL2AUX.reset();
    m_pLogFile.reset();
    m_pL3.reset();
    m_pL3P.reset();
    m_pWCVScene[0].reset();
    m_pWCVScene[1].reset();
    ReleaseL2AList();
    // The parameter files the steps read stay open in the process's cache
    // of parsed files: a run leaves no file of its folders open.
    platform::FlushProfileCache();
}

void WvL2GeneratorEngine::SetStatus(const CString& text)
{
    if (m_pHost)
        m_pHost->SetStatusText(text);
}

// On success the output folder becomes the work folder and the final one is remembered; on failure
// the folders stay unchanged and the local claim is dropped on return.
int WvL2GeneratorEngine::ClaimOutputs(const std::vector<CString>& names, int create,
                                      const std::vector<CString>& hourShared)
{
    std::vector<std::string> outputs;
    for (const CString& name : names)
        outputs.push_back(name.str());
    auto claim = std::make_unique<WvRunOutputs>();
    std::string error;
    const int claimed = claim->Claim(m_strOutputFolder.str(), outputs, create != 0, m_strTempFolder.str(), &error);
    // Printed before the result is looked at: sets left by killed runs may have been settled even
    // if this claim is refused.
    for (const std::string& line : claim->Settled())
        PrintLog(line.c_str());
    if (!claimed) {
        PrintFailure(error.c_str());
        for (const CString& name : hourShared)
            if (error == (name + " file is exist").str())
                PrintLog(name + " is the browse image of another run of this hour: each area's runs need an output "
                                "folder of their own");
        return 0;
    }
    m_pOutputs = std::move(claim);
    m_strFinalFolder = m_strOutputFolder;
    m_strOutputFolder = m_pOutputs->WorkFolder().c_str();
    m_strScratchFolder = m_pOutputs->ScratchFolder().c_str();
    return 1;
}

// Returns the number of sets settled, since each gives one line; 0 means there was nothing to
// settle.
int WvL2GeneratorEngine::SettleKilledRuns(const CString& folder)
{
    const std::vector<std::string> lines = WvRunOutputs::Settle(folder.str());
    for (const std::string& line : lines)
        PrintLog(line.c_str());
    return static_cast<int>(lines.size());
}

// Does nothing without a claim, so it can be called on every way out of a run. Dropping the claim
// removes what was not moved and releases the lock; then the output folder is the final one again.
void WvL2GeneratorEngine::SettleOutputs(bool keep)
{
    if (!m_pOutputs)
        return;
    std::string error;
    if (keep && !m_pOutputs->Commit(&error)) {
        PrintLog(("Failed to Keep the Products: " + error).c_str());
        m_nRunFailed = 1;
    }
    m_pOutputs.reset();
    m_strOutputFolder = m_strFinalFolder;
    m_strScratchFolder.Empty();
}

// During a run this is the claim's own folder, which disappears with it; otherwise it is the
// general temporary folder.
CString WvL2GeneratorEngine::ScratchFolder() const
{
    return m_strScratchFolder.IsEmpty() ? m_strTempFolder : m_strScratchFolder;
}

// Gives the path the user will find, not the hidden one being written: while a claim is held,
// m_strOutputFolder is the work folder.
CString WvL2GeneratorEngine::ShownPath(const CString& name) const
{
    return (m_pOutputs ? m_strFinalFolder : m_strOutputFolder) + "/" + name;
}
