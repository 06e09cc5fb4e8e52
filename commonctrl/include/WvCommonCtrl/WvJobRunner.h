// A window's long work: the runner owns its jobs (each a worker thread)
// and the progress dialog over the window, and turns the jobs' work-status
// notices into signals on the GUI thread.
//
//   WvJobRunner m_runner{this};                        // the window's last member
//   m_runner.ShowProgress({"Convert", "Wait, please."});
//   auto job = std::make_unique<MyJob>(&m_runner);     // the runner hears it
//   job->SetData(request);                             // one request struct
//   m_runner.Start(std::move(job), [this](MyJob& done, int result) {
//       OnConverted(done, result);                     // the job's own end
//   });
//
// Progress notices move the dialog's bar and text, then Progressed is
// emitted; Failed carries each error text once. The job's end comes after
// its exit notice has returned, so the reaction given with it and then the
// Finished slots run with no worker waiting on them and may show boxes or
// start the next job. The job is deleted once they return. The dialog
// closes before the end when no other job runs or waits: a box shown there
// is not hidden behind it.
//
// Make the runner the window's last member: it stops and joins its jobs
// before the data they read goes. A window whose destructor must do more
// once the jobs have ended holds it in a unique_ptr and resets that first.
#pragma once

#include "WvProc/WvWorkStat.h"

#include "platform/afx.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <concepts>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <thread>

class QWidget;
class WvProcessGUI;
class WvUIProgress;

class WvJobRunner : public QObject, public WvWorkStatOwner {
    Q_OBJECT
public:
    // What the caller does when its job has ended: the job, still whole,
    // and its result (RESULT_FINISHED or the failure it left).
    using Reaction = std::function<void(WvProcessGUI& job, int result)>;

    // How the progress dialog looks.
    struct Progress {
        CString title{};        // empty keeps the dialog's own caption
        CString info{};         // the text until the first progress; empty keeps "start"
        bool animated = false;  // a turning picture for work of unknown length
        bool stop = false;      // a Stop button that cancels every job
    };

    // window: what the progress dialog stands over and centres on.
    explicit WvJobRunner(QWidget* window);
    // Running jobs are asked to stop and joined.
    ~WvJobRunner() override;
    WvJobRunner(const WvJobRunner&) = delete;
    WvJobRunner& operator=(const WvJobRunner&) = delete;

    // A new progress dialog, shown at once, replacing any shown before.
    void ShowProgress(const Progress& progress);
    void CloseProgress();
    // The text alone into the dialog, the bar staying; nothing without one.
    void ShowInfo(const CString& text);
    WvUIProgress* GetProgress() const;

    // Takes a job made with this runner as its owner and starts it; any
    // number run at once. onEnd runs once, on the GUI thread, after the
    // job's last notice. When the job cannot start it is deleted with onEnd
    // unrun, false is returned, and the reason goes to failure when given,
    // else to a message box; the dialog closes when nothing else runs.
    bool Start(std::unique_ptr<WvProcessGUI> job, Reaction onEnd = {}, CString* failure = nullptr);
    // The same for a job of type Job, whose reaction is handed the job as
    // that type.
    template <class Job, class OnEnd>
        requires std::derived_from<Job, WvProcessGUI> && std::invocable<OnEnd&, Job&, int>
    bool Start(std::unique_ptr<Job> job, OnEnd onEnd, CString* failure = nullptr)
    {
        return Start(std::unique_ptr<WvProcessGUI>(std::move(job)), Typed<Job>(std::move(onEnd)), failure);
    }
    // Starts the job once every job before it has ended (at once when none
    // runs), under the same dialog; one that cannot start is shown in a box
    // and the next one tried. False when it was started at once and failed.
    bool Enqueue(std::unique_ptr<WvProcessGUI> job, Reaction onEnd = {});
    template <class Job, class OnEnd>
        requires std::derived_from<Job, WvProcessGUI> && std::invocable<OnEnd&, Job&, int>
    bool Enqueue(std::unique_ptr<Job> job, OnEnd onEnd)
    {
        return Enqueue(std::unique_ptr<WvProcessGUI>(std::move(job)), Typed<Job>(std::move(onEnd)));
    }
    // Running or waiting jobs, of any kind or of one.
    bool IsRunning() const { return !m_jobs.empty() || !m_waiting.empty(); }
    bool IsRunning(const CRuntimeClass* kind) const;
    int GetCount() const { return static_cast<int>(m_jobs.size() + m_waiting.size()); }

    // Asks every running job to stop without waiting for it here; each
    // still ends with its reaction and Finished (its result the failure its computation
    // left). Waiting jobs are dropped unstarted.
    void Cancel();

    // A reaction for a job of type Job, kept apart from its job until the
    // start: it is handed that job as that type. The runner hands back the
    // job it was given, so the cast holds.
    template <class Job, class OnEnd>
        requires std::derived_from<Job, WvProcessGUI> && std::invocable<OnEnd&, Job&, int>
    static Reaction Typed(OnEnd onEnd)
    {
        return [onEnd = std::move(onEnd)](WvProcessGUI& done, int result) mutable {
            onEnd(static_cast<Job&>(done), result);
        };
    }

signals:
    void Progressed(WvProcessGUI* job, const QString& text, float percent);
    void Failed(WvProcessGUI* job, const QString& message);
    void Finished(WvProcessGUI* job, int result);

private:
    struct Entry {
        std::unique_ptr<WvProcessGUI> job;
        Reaction onEnd;
        quint64 id;             // a deleted job's address may come back
        std::thread canceller;  // a Kill waits for the thread: never on the GUI thread
        bool ending = false;    // Finished is on its way
    };

    LRESULT OnWorkStat(WPARAM wParam, LPARAM lParam) override;
    std::list<Entry>::iterator Find(LPARAM job);
    // Runs on the GUI thread after the job's last notice.
    void Finish(quint64 id);

    QWidget* m_window;
    QPointer<WvUIProgress> m_progress;  // a child of the window: the window may delete it first
    std::list<Entry> m_jobs;
    struct Waiting {
        std::unique_ptr<WvProcessGUI> job;
        Reaction onEnd;
    };
    std::deque<Waiting> m_waiting;
    quint64 m_nextId = 0;
};
