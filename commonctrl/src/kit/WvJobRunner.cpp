/*
 * Runs worker jobs side by side or one after another and hands each result over on the runner's
 * own thread. Start puts a job into m_jobs and launches it; Enqueue holds it in m_waiting while
 * another runs. Workers report through OnWorkStat, and both an exit and a Cancel lead to a queued
 * Finish, which removes the entry, starts the next waiting job and only then runs the owner's
 * reaction. The progress dialog is shared by the jobs and closes when neither list holds one.
 */
#include "WvCommonCtrl/WvJobRunner.h"

#include "WvCommonCtrl/WvUIProgress.h"
#include "WvProc/WvProcessGUI.h"
#include "WvUtil/WvUtil.h"

#include <QWidget>

#include <algorithm>

WvJobRunner::WvJobRunner(QWidget* window) : m_window(window) {}

WvJobRunner::~WvJobRunner()
{
    // A canceller still waiting for its job must be done before the job goes.
    for (Entry& entry : m_jobs)
        if (entry.canceller.joinable())
            entry.canceller.join();
    m_waiting.clear();
    m_jobs.clear();
    CloseProgress();
}

void WvJobRunner::ShowProgress(const Progress& progress)
{
    CloseProgress();
    auto* dialog = new WvUIProgress(nullptr, progress.animated, progress.title);
    dialog->Create(m_window, progress.stop, WM_WORK_STAT);
    dialog->SetTotal(100.0f);
    if (!progress.info.IsEmpty())
        dialog->SetInfo(progress.info);
    connect(dialog, &WvUIProgress::StopRequested, this, [this] { Cancel(); });
    m_progress = dialog;
    dialog->show();
}

void WvJobRunner::CloseProgress()
{
    if (m_progress) {
        m_progress->StopAuto();
        delete m_progress.data();
    }
}

WvUIProgress* WvJobRunner::GetProgress() const { return m_progress.data(); }

void WvJobRunner::ShowInfo(const CString& text)
{
    if (m_progress)
        m_progress->SetInfo(text);
}

// The entry goes in before the launch, so that an early message already finds its job in m_jobs.
// On failure it is taken out again, onEnd is not called, and the reason goes to failure or, when
// that is null, into a message box.
bool WvJobRunner::Start(std::unique_ptr<WvProcessGUI> job, Reaction onEnd, CString* failure)
{
    WvProcessGUI* started = job.get();
    m_jobs.push_back({std::move(job), std::move(onEnd), ++m_nextId, {}, false});
    try {
        started->Start();
        return true;
    } catch (WvProcessException* e) {
        const CString reason = e->GetErrorMsg();
        e->Delete();
        m_jobs.pop_back();
        if (!IsRunning())
            CloseProgress();
        if (failure != nullptr)
            *failure = reason;
        else
            WvUtil::AfxMessageBox("%s", reason.GetString());
        return false;
    }
}

// Waiting jobs count as running too, which keeps the progress dialog open between two queued jobs.
bool WvJobRunner::IsRunning(const CRuntimeClass* kind) const
{
    return std::any_of(m_jobs.begin(), m_jobs.end(), [kind](const Entry& e) { return e.job->IsKindOf(kind); }) ||
           std::any_of(m_waiting.begin(), m_waiting.end(), [kind](const Waiting& w) { return w.job->IsKindOf(kind); });
}

bool WvJobRunner::Enqueue(std::unique_ptr<WvProcessGUI> job, Reaction onEnd)
{
    if (!m_jobs.empty()) {
        m_waiting.push_back({std::move(job), std::move(onEnd)});
        return true;
    }
    return Start(std::move(job), std::move(onEnd));
}

// Kill runs on a thread of its own for each job, so the caller does not wait for the job to stop.
// Waiting jobs are dropped without a call to their reaction.
void WvJobRunner::Cancel()
{
    m_waiting.clear();
    for (Entry& entry : m_jobs) {
        // An ending job has its Finish queued already, and assigning over a thread that is still
        // joinable would end the program.
        if (entry.ending || entry.canceller.joinable())
            continue;
        // A stopped job tells its owner nothing more, not even its exit:
        // the canceller reports the end instead.
        WvProcessGUI* job = entry.job.get();
        entry.canceller = std::thread([this, job, id = entry.id] {
            job->Kill(0, TRUE);
            QMetaObject::invokeMethod(this, [this, id] { Finish(id); }, Qt::QueuedConnection);
        });
    }
}

std::list<WvJobRunner::Entry>::iterator WvJobRunner::Find(LPARAM job)
{
    return std::find_if(m_jobs.begin(), m_jobs.end(),
                        [job](const Entry& entry) { return reinterpret_cast<LPARAM>(entry.job.get()) == job; });
}

LRESULT WvJobRunner::OnWorkStat(WPARAM wParam, LPARAM lParam)
{
    // lParam is the job's address. It is compared, not followed, because the job may be gone by
    // now.
    const auto entry = Find(lParam);
    if (entry == m_jobs.end())
        return 0;
    WvProcessGUI* job = entry->job.get();
    switch (wParam) {
    case WORK_STAT_PROGRESS: {
        const CString text = job->GetErrorMessage();
        const float percent = job->GetProgress();
        if (m_progress)
            m_progress->SetInfo(text, percent);
        emit Progressed(job, QString::fromStdString(text.str()), percent);
        break;
    }
    case WORK_STAT_ERROR:
        emit Failed(job, QString::fromStdString(job->GetErrorMessage().str()));
        break;
    case WORK_STAT_EXIT:
        // The worker waits until this returns: its owner's reaction (boxes,
        // the next job) comes after, with nobody waiting on it.
        entry->ending = true;
        QMetaObject::invokeMethod(this, [this, id = entry->id] { Finish(id); }, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return 0;
}

void WvJobRunner::Finish(quint64 id)
{
    const auto entry = std::find_if(m_jobs.begin(), m_jobs.end(), [id](const Entry& e) { return e.id == id; });
    if (entry == m_jobs.end())
        return;  // the exit and a cancel both reported it
    // The exit may be reported while the canceller is still inside Kill, which uses the job, so
    // wait for it before the job is moved out. The canceller's own Finish then finds no entry with
    // this id.
    if (entry->canceller.joinable())
        entry->canceller.join();
    const std::unique_ptr<WvProcessGUI> ended = std::move(entry->job);
    const Reaction onEnd = std::move(entry->onEnd);
    m_jobs.erase(entry);
    // A failed start leaves m_jobs empty again, so the loop goes on to the next waiting job.
    while (m_jobs.empty() && !m_waiting.empty()) {
        Waiting next = std::move(m_waiting.front());
        m_waiting.pop_front();
        Start(std::move(next.job), std::move(next.onEnd));
    }
    if (!IsRunning())
        CloseProgress();
    const int result = ended->GetErrorCode();
    // The reaction may close the window and with it this runner.
    const QPointer<WvJobRunner> alive(this);
    if (onEnd)
        onEnd(*ended, result);
    if (alive)
        emit Finished(ended.get(), result);
    // Nothing of this runner is touched from here: a slot may have deleted it.
}
