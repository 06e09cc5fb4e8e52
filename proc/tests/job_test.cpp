// Interactive jobs: their run under the command loop, the owner's
// notifications and texts, stopping, killing and deleting them, and many of
// them at once.
#include "WvProc/WvProcessGUI.h"

#include "TalvTest/RecordingOwner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <future>
#include <pthread.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A job whose computation is given by the test.
class TestJob : public WvProcessGUI {
public:
    // An empty compute makes the job succeed at once, since Calculate then returns 1. The
    // destroyed counter, when given, has to outlive the job, because the destructor writes to it.
    explicit TestJob(WvWorkStatOwner* owner, std::function<int(TestJob&)> compute = {},
                     std::atomic<int>* destroyed = nullptr)
        : WvProcessGUI(owner), m_compute(std::move(compute)), m_destroyed(destroyed)
    {
        // This name becomes the prefix of the texts sent to the owner, so the expected notices of
        // the tests depend on it.
        m_strProcessName = "test job";
        // The path shows up word for word in the text of SendErrorReadParm, which
        // NotificationsCarryTheirCodesAndTexts compares.
        m_strParameterFile = "/conf/L2ParameterCHL.ini";
    }
    ~TestJob() override
    {
        // The shutdown has to happen in this destructor and not in the base class: once this body
        // is left, m_compute is destroyed and virtual calls no longer reach Calculate or OnKill,
        // while the job's thread might still be using them.
        DestroyForDeletion();
        if (m_destroyed != nullptr)
            ++*m_destroyed;
    }

    using WvProcessGUI::Lock;
    using WvProcessGUI::Unlock;

    // Atomic because the job's thread counts while the test's thread reads.
    std::atomic<int> calculations{0};
    std::atomic<int> kills{0};
    // Set it before Start, as the pausing tests do: nothing guards it against being assigned while
    // OnInitThread reads it.
    std::function<void(TestJob&)> onInit;

protected:
    // A result of 1 ends in the exit notice with code 1; a result of 0 or an exception ends in
    // code -1. The count goes up before compute is called, so a run that throws is counted too.
    int Calculate() override
    {
        ++calculations;
        return m_compute ? m_compute(*this) : 1;
    }
    void OnInitThread() override
    {
        if (onInit)
            onInit(*this);
    }
    void OnKill() override { ++kills; }

private:
    std::function<int(TestJob&)> m_compute;
    std::atomic<int>* m_destroyed;

public:
    // For jobs that drive their own queue from OnInitThread.
    void ClearQueueAndPause()
    {
        // The queue is emptied first and the pause is then carried out directly instead of being
        // queued. The job so comes to rest before any calculation and computes once after
        // Continue.
        ResetCommands();
        HandleCommandImmediately(CMD_PAUSE);
    }
};

// Waits until the predicate holds, at most a few seconds.
template <class Predicate>
bool Eventually(Predicate predicate)
{
    // The steady clock keeps a change of the system time from shortening or stretching the wait.
    // The predicate runs on the calling thread, so what it reads from a job must be atomic or
    // locked.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Whole seconds and nanoseconds are added, so 2 s and 500000000 ns give 2.5. The tests use only
// differences between two readings of the same clock.
double CpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The thread must not have been joined yet, since its pthread_t means nothing afterwards. The
// paused job meets this, as it stays alive over both readings.
double ThreadCpuSeconds(pthread_t thread)
{
    clockid_t clock{};
    pthread_getcpuclockid(thread, &clock);
    return CpuSeconds(clock);
}

TEST(JobRun, OrdinaryRunComputesOnceAndEndsWithItsOutcome)
{
    RecordingOwner owner;
    std::atomic<int> statusInside{-1};
    TestJob job(&owner, [&](TestJob& self) {
        // The status has to be taken inside the computation; by the time the test's thread looks,
        // the job has ended.
        statusInside = self.GetActivityStatus();
        self.SendProgress(50.0f);
        return 1;
    });
    job.Start();
    ASSERT_TRUE(owner.WaitForExit());
    // The start value 99 differs from the expected 0, so a Stop that left the code alone would be
    // noticed.
    DWORD exitCode = 99;
    // The exit notice is sent from the job's own thread, which is therefore still alive at that
    // moment. Stop waits for the thread itself, so the status and IsAlive are settled when they
    // are read below.
    EXPECT_EQ(job.Stop(exitCode), 1);
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(job.calculations, 1);
    EXPECT_EQ(statusInside, WvProcess::STATUS_RUNNING);
    EXPECT_EQ(job.GetActivityStatus(), WvProcess::STATUS_ENDED);
    EXPECT_EQ(job.IsAlive(), 0);
    // The fields are wParam, code and message. A wParam of 2 marks progress and 0 the exit, so
    // this run tells exactly one of each, in that order.
    EXPECT_EQ(owner.Notices(), (std::vector<Notice>{
                                   {2, 12, "test job: 50.00%... Running"},
                                   {0, 1, "test job: Products Generated"},
                               }));
    // Every notification reached the owner on the job's own thread.
    for (const auto& thread : owner.Threads())
        EXPECT_NE(thread, std::this_thread::get_id());
}

TEST(JobRun, FailureAndExceptionEndWithTheFailedOutcome)
{
    for (const bool throwing : {false, true}) {
        RecordingOwner owner;
        TestJob job(&owner, [&](TestJob&) -> int {
            if (throwing)
                throw std::runtime_error("out of memory");
            return 0;
        });
        job.Start();
        ASSERT_TRUE(owner.WaitForExit());
        // An exception that left the thread's function would end the whole process. It is turned
        // into the same notice as a result of 0, and its own text does not appear there.
        EXPECT_EQ(owner.Notices().back(), (Notice{0, -1, "test job: None Products Generated"}));
        EXPECT_EQ(job.GetErrorCode(), -1);
    }
}

TEST(JobRun, StartWhileRunningThrowsAndLeavesTheThreadAlone)
{
    RecordingOwner owner;
    std::promise<void> release;
    // The computation blocks on this until the test releases it, which guarantees that the second
    // Start meets a running job.
    std::shared_future<void> released = release.get_future().share();
    TestJob job(&owner, [&](TestJob&) {
        released.wait();
        return 1;
    });
    job.Start();
    try {
        job.Start();
        ADD_FAILURE() << "no exception";
    } catch (WvProcessException* e) {
        EXPECT_EQ(e->GetType(), 2);
        EXPECT_EQ(e->GetErrorMsg(), "Thread is already started!");
        EXPECT_EQ(e->GetThread(), &job);
        // The exception is thrown as a pointer, so the handler owns it and has to release it
        // through Delete.
        e->Delete();
    }
    EXPECT_EQ(job.IsAlive(), 1);
    release.set_value();
    ASSERT_TRUE(owner.WaitForExit());
    // A count of one shows that the refused Start did not queue another run either.
    EXPECT_EQ(job.calculations, 1);
    EXPECT_EQ(owner.Notices().back().code, 1);
}

TEST(JobRun, RestartAfterTheEndRunsAgain)
{
    RecordingOwner owner;
    TestJob job(&owner);
    for (int run = 1; run <= 3; ++run) {
        job.Start();
        DWORD exitCode = 1;
        // Stop waits for the end of the run, so the next Start finds no running thread and does
        // not throw as in the test above.
        ASSERT_EQ(job.Stop(exitCode), 1);
        EXPECT_EQ(job.calculations, run);
    }
    // Without a compute function a run sends no progress, so three runs leave three exit notices.
    EXPECT_EQ(owner.Count(), 3u);
}

TEST(JobRun, CommandsPostedDuringTheRunAreNotActedOn)
{
    RecordingOwner owner;
    std::promise<void> inside;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    TestJob job(&owner, [&](TestJob&) {
        inside.set_value();
        released.wait();
        return 1;
    });
    job.Start();
    // The commands may be posted only after Calculate has begun; earlier ones could be taken by
    // the command loop before the run, which is a different case.
    inside.get_future().wait();
    job.Pause();
    job.Continue();
    job.Run();
    release.set_value();
    DWORD exitCode = 1;
    EXPECT_EQ(job.Stop(exitCode), 1);
    EXPECT_EQ(job.calculations, 1);
}

TEST(JobRun, ManyJobsEachRunExactlyOnce)
{
    // Every Start creates the thread before it queues Initialize; none may
    // take the empty queue for an idle run.
    constexpr int kJobs = 64;
    RecordingOwner owner;
    std::vector<std::unique_ptr<TestJob>> jobs;
    for (int i = 0; i < kJobs; ++i) {
        jobs.push_back(std::make_unique<TestJob>(&owner));
        jobs.back()->Start();
    }
    for (auto& job : jobs) {
        DWORD exitCode = 1;
        ASSERT_EQ(job->Stop(exitCode), 1);
        EXPECT_EQ(job->calculations, 1);
    }
    EXPECT_EQ(owner.Count(), static_cast<size_t>(kJobs));
}

TEST(JobRun, PausedJobSleepsUntilContinued)
{
    RecordingOwner owner;
    TestJob job(&owner);
    job.onInit = [](TestJob& self) { self.ClearQueueAndPause(); };
    job.Start();
    // The measurement may begin only once the job is paused, or the work of starting the thread
    // would count as time used during the pause.
    ASSERT_EQ(job.WaitForActivityStatus(WvProcess::STATUS_PAUSED, 50), 1);
    // The paused thread's processor time beside that of a thread that
    // spins meanwhile, so a busy machine does not blur the difference.
    const auto paused = static_cast<pthread_t>(reinterpret_cast<uintptr_t>(job.GetHandle()));
    const double pausedBefore = ThreadCpuSeconds(paused);
    double spinning = 0;
    std::thread([&] {
        // This clock belongs to the calling thread, so both readings have to be made inside the
        // spinning thread. The join that follows makes it safe for the test to read the result.
        const double start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const auto end = std::chrono::steady_clock::now() + 300ms;
        while (std::chrono::steady_clock::now() < end) {
        }
        spinning = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start;
    }).join();
    const double pausedUsed = ThreadCpuSeconds(paused) - pausedBefore;
    // With 0.3 s of spinning the limit is 0.06 s. On a crowded machine the spinner may get only
    // 0.005 s; a fifth of that is 0.001 s, and the floor of 0.002 s applies instead, which leaves
    // room for a few stray wake-ups.
    EXPECT_LT(pausedUsed, std::max(0.2 * spinning, 0.002)) << "a paused job must not spin";
    EXPECT_EQ(job.calculations, 0);

    job.Continue();
    ASSERT_TRUE(owner.WaitForExit());
    EXPECT_EQ(job.calculations, 1);
    EXPECT_EQ(owner.Notices().back(), (Notice{0, 1, "test job: Products Generated"}));
}

TEST(JobStop, StopWithoutWaitingThenWithWaiting)
{
    RecordingOwner owner;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    TestJob job(&owner, [&](TestJob&) {
        released.wait();
        return 1;
    });
    job.Start();
    DWORD exitCode = 0;
    // With 0 as second argument Stop does not wait. It returns 0 while the thread still runs, and
    // the exit code is then 259, the same value that GetExitCode gives.
    EXPECT_EQ(job.Stop(exitCode, 0), 0);
    EXPECT_EQ(exitCode, 259u);
    EXPECT_EQ(job.GetExitCode(), 259u);
    // The release has to come before the waiting Stop: that call does not interrupt the
    // computation, so the two would otherwise wait for each other.
    release.set_value();
    EXPECT_EQ(job.Stop(exitCode), 1);
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(job.GetActivityStatus(), WvProcess::STATUS_ENDED);
    // The computation was not cut short by Stop.
    EXPECT_EQ(owner.Notices().back().code, 1);
}

TEST(JobStop, KillStopsTheComputationAndTellsNothingMore)
{
    RecordingOwner owner;
    std::atomic<bool> sawStop{false};
    std::promise<void> inside;
    TestJob job(&owner, [&](TestJob&) {
        inside.set_value();
        // IsForceStop takes no job, yet it answers for the job on whose thread it is called: it
        // turns true here after Kill, while the call from the test's thread at the end still gives
        // 0.
        while (!WvProcess::IsForceStop())
            std::this_thread::sleep_for(1ms);
        sawStop = true;
        return 0;
    });
    job.Start();
    inside.get_future().wait();
    // The checks that follow do not wait, so Kill may return only when the thread has ended. Its
    // first argument replaces the ordinary exit code.
    job.Kill(42, FALSE);
    EXPECT_TRUE(sawStop);
    EXPECT_EQ(job.IsAlive(), 0);
    EXPECT_EQ(job.GetExitCode(), 42u);
    EXPECT_EQ(job.kills, 1);
    EXPECT_EQ(job.GetActivityStatus(), WvProcess::STATUS_ENDED);
    // The computation returned 0, which would otherwise be told as a failed exit; a killed job
    // keeps silent.
    EXPECT_EQ(owner.Count(), 0u);
    // The stop was the job's own: the process-wide flag stays down.
    EXPECT_EQ(WvProcess::IsForceStop(), 0);
}

TEST(JobStop, KillWakesAPausedJob)
{
    RecordingOwner owner;
    TestJob job(&owner);
    job.onInit = [](TestJob& self) { self.ClearQueueAndPause(); };
    job.Start();
    ASSERT_EQ(job.WaitForActivityStatus(WvProcess::STATUS_PAUSED, 50), 1);
    // A paused job sleeps outside Calculate and so cannot poll IsForceStop. Kill has to wake it
    // for the thread to end, and must do so without letting a calculation start.
    job.Kill(0, FALSE);
    EXPECT_EQ(job.IsAlive(), 0);
    EXPECT_EQ(job.calculations, 0);
}

TEST(JobDelete, DeletingARunningJobStopsAndJoinsIt)
{
    RecordingOwner owner;
    std::atomic<int> destroyed{0};
    std::promise<void> inside;
    auto* job = new TestJob(
        &owner,
        [&](TestJob& self) {
            inside.set_value();
            while (!WvProcess::IsForceStop())
                self.SendProgress("working");
            return 0;
        },
        &destroyed);
    job->Start();
    inside.get_future().wait();
    delete job;
    EXPECT_EQ(destroyed, 1);
    const size_t told = owner.Count();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(owner.Count(), told);  // nothing after the deletion
    // Only progress, wParam 2, may have been told. The computation does return after the deletion
    // began, but no exit notice, wParam 0, may follow from it.
    for (const Notice& notice : owner.Notices())
        EXPECT_EQ(notice.wParam, 2u);
}

TEST(JobDelete, OwnerDeletesTheJobInItsExitHandler)
{
    constexpr int kJobs = 50;
    std::atomic<int> destroyed{0};
    RecordingOwner owner;
    // Notices arrive on the job's own thread, so this delete runs the destructor on the very
    // thread that a deletion from elsewhere would join. A thread cannot join itself, which makes
    // this a case of its own.
    owner.then = [](WPARAM wParam, WvProcess* job) {
        if (wParam == WORK_STAT_EXIT)
            delete job;
    };
    for (int i = 0; i < kJobs; ++i) {
        auto* job = new TestJob(
            &owner,
            [](TestJob& self) {
                self.SendProgress("step");
                return 1;
            },
            &destroyed);
        // The job may already be deleted when Start returns, so its pointer must not be used from
        // here on.
        job->Start();
    }
    ASSERT_TRUE(owner.WaitForExits(kJobs));
    EXPECT_EQ(destroyed, kJobs);
    // Each job tells one step and one exit, so 50 jobs give 100 notices.
    EXPECT_EQ(owner.Count(), static_cast<size_t>(2 * kJobs));
}

TEST(JobDeleteDeathTest, DeletingFromAProgressHandlerIsRefused)
{
    // The statement starts threads. In this style googletest runs the test program anew for it,
    // instead of going on in a forked copy of a process that may have threads already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            RecordingOwner owner;
            owner.then = [](WPARAM wParam, WvProcess* job) {
                // After this notice the job's thread returns into the computation, which lives
                // inside the job. A deletion here would pull it away from under the running code,
                // so the process is ended with a message instead.
                if (wParam == WORK_STAT_PROGRESS)
                    delete job;
            };
            auto* job = new TestJob(&owner, [](TestJob& self) {
                self.SendProgress("step");
                return 1;
            });
            job->Start();
            owner.WaitForExit();
        },
        "only the exit notification");
}

TEST(JobThread, IdPriorityAndStackSize)
{
    RecordingOwner owner;
    std::atomic<pid_t> tid{0};
    std::atomic<size_t> stack{0};
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    TestJob job(&owner, [&](TestJob&) {
        pthread_attr_t attributes;
        // This GNU call reads the attributes of the running thread, so the size is the one the
        // thread really got and not the one that was asked for.
        pthread_getattr_np(pthread_self(), &attributes);
        size_t size = 0;
        pthread_attr_getstacksize(&attributes, &size);
        pthread_attr_destroy(&attributes);
        stack = size;
        tid = gettid();  // last: the test reads both once it is set
        released.wait();
        return 1;
    });
    // The size has to be set before Start, because a thread's stack is fixed when it is created.
    job.SetStackSize(16u << 20);  // above the default, so the check means something
    EXPECT_EQ(job.GetStackSize(), 16u << 20);
    job.Start();
    ASSERT_TRUE(Eventually([&] { return tid != 0; }));
    // The ID is the kernel's thread number as given by gettid; the pthread_t is what GetHandle
    // returns.
    EXPECT_EQ(job.GetID(), static_cast<DWORD>(tid.load()));
    EXPECT_NE(job.GetHandle(), nullptr);
    EXPECT_GE(stack, 16u << 20);
    EXPECT_EQ(job.GetPriority(), THREAD_PRIORITY_NORMAL);
    EXPECT_EQ(job.SetPriority(THREAD_PRIORITY_BELOW_NORMAL), 1);  // lowering needs no privilege
    EXPECT_EQ(job.GetPriority(), THREAD_PRIORITY_BELOW_NORMAL);
    // The thread is held in its computation up to here, so the ID, the handle and the priority
    // were all asked of a living thread.
    release.set_value();
    ASSERT_TRUE(owner.WaitForExit());
}

TEST(JobSync, JobsOfOneKindShareOneNamedSection)
{
    constexpr int kJobs = 8;
    RecordingOwner owner;
    std::atomic<int> inside{0};
    std::atomic<int> mostInside{0};
    std::atomic<int> arrived{0};
    std::vector<std::unique_ptr<TestJob>> jobs;
    for (int i = 0; i < kJobs; ++i) {
        jobs.push_back(std::make_unique<TestJob>(&owner, [&](TestJob& self) {
            // All are registered before any enters.
            ++arrived;
            while (arrived < kJobs)
                std::this_thread::yield();
            for (int round = 0; round < 20; ++round) {
                // Each job locks through its own object, yet they exclude one another, because the
                // section is found by name and shared.
                self.Lock();
                const int now = ++inside;
                int most = mostInside;
                // Raises the maximum without a lock. When the exchange fails, most is reloaded:
                // with now 2 and most 1, another thread may store 3 first, most becomes 3 and the
                // loop ends without lowering it.
                while (now > most && !mostInside.compare_exchange_weak(most, now)) {
                }
                // Staying inside for a while gives the other jobs the chance to overlap, should
                // the lock not hold them off.
                std::this_thread::sleep_for(100us);
                --inside;
                self.Unlock();
            }
            return 1;
        }));
    }
    for (auto& job : jobs)
        job->Start();
    ASSERT_TRUE(Eventually([&] { return arrived == kJobs; }));
    // The name is that of the base class, so the eight TestJob objects count as users of one
    // section.
    EXPECT_EQ(WvProcess::GetSyncReference("WvProcessGUI"), kJobs);
    for (auto& job : jobs) {
        DWORD exitCode = 1;
        job->Stop(exitCode);
    }
    EXPECT_EQ(mostInside, 1);
    EXPECT_EQ(WvProcess::GetSyncReference("WvProcessGUI"), 0);  // gone with the last
}

TEST(JobTexts, NotificationsCarryTheirCodesAndTexts)
{
    RecordingOwner owner;
    // The job is never started: the notices are sent from the test's thread and need no running
    // computation.
    TestJob job(&owner);
    struct Case {
        std::function<void()> send;
        Notice expected;
    };
    // Indexes are shown counted from one: band 2 reads as 3 and image 0 gets the suffix _1, while
    // -1 stands for no index and adds none. Percentages are rounded to two places, so 12.345 reads
    // as 12.35.
    const Case cases[] = {
        {[&] { job.SendProgress("Reading L2P"); }, {2, 12, "test job: Reading L2P"}},
        {[&] { job.SendProgress(12.345f); }, {2, 12, "test job: 12.35%... Running"}},
        {[&] { job.SendProgress("Band %d of 8", 2); }, {2, 12, "test job: Band 3 of 8"}},
        {[&] { job.SendProgress(7.5f, "Writing"); }, {2, 12, "test job: Writing, 7.50%... Running"}},
        {[&] { job.SendProgressEx("%s=%d", "rows", 5); }, {2, 12, "test job: rows=5"}},
        {[&] { job.SendErrorPixel("NaN", 3, 4); }, {1, 8, "test job: NaN, Pixel=(x:3, y:4)"}},
        {[&] { job.SendErrorWriteImage("L2A_CHL", -1); }, {1, 5, "test job: Failed to Write Image -> L2A_CHL"}},
        {[&] { job.SendErrorWriteImage("L2A_LW", 0); }, {1, 5, "test job: Failed to Write Image -> L2A_LW_1"}},
        {[&] { job.SendErrorCalcData("zero"); }, {1, 8, "test job: Failed to Calculate Data, zero"}},
        {[&] { job.SendErrorCalcParm("f0"); }, {1, 8, "test job: Failed to Calculate Parameter -> f0"}},
        {[&] { job.SendErrorReadParm(); },
         {1, 7, "test job: Failed to Read Parameters -> /conf/L2ParameterCHL.ini"}},
        {[&] { job.SendErrorLoadImage("X", 2); }, {1, 4, "test job: Failed to Load Image -> X_3"}},
        {[&] { job.SendErrorLoadImage("X", -1); }, {1, 4, "test job: Failed to Load Image -> X"}},
        {[&] { job.SendErrorOpenDataSet("/data/a.he5"); }, {1, 3, "test job: Failed to Open DataSet -> /data/a.he5"}},
        {[&] { job.SendErrorMessage(9, "who?"); }, {1, 9, "test job: who?"}},
    };
    std::vector<Notice> expected;
    for (const Case& c : cases) {
        c.send();
        expected.push_back(c.expected);
    }
    EXPECT_EQ(owner.Notices(), expected);
    // The value is that of the last call that carried a percentage; the texts and errors sent
    // after it leave it as it was.
    EXPECT_FLOAT_EQ(job.GetProgress(), 7.5f);
    job.SendProgress(12.345f);
    EXPECT_FLOAT_EQ(job.GetProgress(), 12.345f);
}

TEST(JobTexts, CallerFormatIsTextWithOneNumber)
{
    RecordingOwner owner;
    TestJob job(&owner);
    // The number passed is 4 and is shown as 5. Only the first integer conversion takes it; a
    // second %d, %s, %n and an overlong width stay as text, and %% becomes a single sign.
    const std::pair<const char*, const char*> cases[] = {
        {"file %d", "test job: file 5"},
        {"file %03d of %d", "test job: file 005 of %d"},
        {"%s %n %d", "test job: %s %n 5"},
        {"100%% at %-3d|", "test job: 100% at 5  |"},
        {"%x", "test job: 5"},
        {"%9999d", "test job: %9999d"},
        {"no number", "test job: no number"},
        {"trailing %", "test job: trailing %"},
    };
    for (const auto& [format, text] : cases) {
        job.SendProgress(CString(format), 4);
        EXPECT_EQ(owner.Notices().back().message, text) << format;
    }
}

TEST(JobTexts, ResultCodeTexts)
{
    // Code 11 lies between known codes but has no text of its own, so it reads like 13 and -2,
    // which lie outside the range.
    const std::pair<int, const char*> cases[] = {
        {-1, "Failed"},
        {0, "Started"},
        {1, "Finished"},
        {2, "No Error"},
        {3, "DataSet Open Error"},
        {4, "Image Load Error"},
        {5, "Image Write Error"},
        {6, "Image Calculate Error"},
        {7, "Parameter Read Error"},
        {8, "Parameter Calculate Error"},
        {9, "Process id Unknown Error"},
        {10, "Connection Failed"},
        {11, "Unknown"},
        {12, "Processing"},
        {13, "Unknown"},
        {-2, "Unknown"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(WvProcessGUI::GetErrorString(code), text) << code;
}

TEST(JobTexts, SplitFolderFile)
{
    // Both strings are overwritten by the first split. The last one finds no separator, returns 0
    // and must leave them alone, so they still hold the parts of the path before it.
    CString folder = "unchanged";
    CString file = "unchanged";
    EXPECT_EQ(WvProcessGUI::SplitFolderFile("C:\\data\\L2\\a.he5", folder, file), 1);
    EXPECT_EQ(folder, "C:\\data\\L2");
    EXPECT_EQ(file, "a.he5");
    EXPECT_EQ(WvProcessGUI::SplitFolderFile("/data/L2/b.he5", folder, file), 1);
    EXPECT_EQ(folder, "/data/L2");
    EXPECT_EQ(file, "b.he5");
    EXPECT_EQ(WvProcessGUI::SplitFolderFile("c.he5", folder, file), 0);
    EXPECT_EQ(folder, "/data/L2");
    EXPECT_EQ(file, "b.he5");
}

// The callback is a plain function and cannot capture anything, so it hands its argument to the
// test through this global.
long g_callbackArgument = 0;
int Succeeds(long argument)
{
    g_callbackArgument = argument;
    // Any value other than 0 and 1 would do: it shows that success does not depend on the result
    // being exactly 1.
    return 7;
}
int Fails(long) { return 0; }

TEST(JobGeneral, OutcomeFollowsTheCallback)
{
    struct Case {
        WvProcessGUIGeneral::Callback callback;
        Notice exit;
    };
    // A job without a callback has nothing that can fail and ends as a success.
    const Case cases[] = {
        {&Succeeds, {0, 1, "Batch: Products Generated"}},
        {&Fails, {0, -1, "Batch: None Products Generated"}},
        {nullptr, {0, 1, "Batch: Products Generated"}},
    };
    for (const Case& c : cases) {
        RecordingOwner owner;
        WvProcessGUIGeneral job(&owner, c.callback, 1234, "Batch");
        job.Start();
        ASSERT_TRUE(owner.WaitForExit());
        EXPECT_EQ(owner.Notices(), std::vector<Notice>{c.exit});
    }
    EXPECT_EQ(g_callbackArgument, 1234);
}

TEST(JobGeneral, WithoutOwnerTheJobStillRuns)
{
    // Static, so that the lambda needs no capture and can serve as a plain callback. It keeps its
    // value when the test is repeated in one process, hence the reset.
    static std::atomic<int> runs;
    runs = 0;
    WvProcessGUIGeneral job(nullptr, [](long) { return ++runs; }, 0, "general");
    job.Start();
    DWORD exitCode = 1;
    // There is no owner whose exit notice could be awaited, so the waiting Stop is what tells that
    // the run is over.
    EXPECT_EQ(job.Stop(exitCode), 1);
    EXPECT_EQ(runs, 1);
    // The outcome text is kept in the job itself and can be read even though nobody was notified.
    EXPECT_EQ(job.GetErrorMessage(), "general: Products Generated");
}

}  // namespace
