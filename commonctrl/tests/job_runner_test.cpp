// The job runner with real worker threads: its signals in the order the
// worker sent them, the progress dialog following and closing before the
// end is reported, one worker error shown once, each job's own reaction
// to its end, a start refused, a cancel from the dialog's Stop button, and
// the window answering while a job runs.
#include "WvCommonCtrl/WvJobRunner.h"

#include "WvCommonCtrl/WvUIProgress.h"
#include "WvProc/WvProcessGUI.h"
#include "WvUtil/WvUtil.h"

#include "TalvTest/GuiTest.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// Sends each percent in turn, pausing between them; fails with a text at
// one step; ends early once asked to stop.
class StepJob : public WvProcessGUI {
public:
    // The default errorAt of -1 matches no step, so such a job never fails by itself.
    StepJob(WvWorkStatOwner* owner, std::vector<float> percents, int errorAt = -1, int pauseMs = 0)
        : WvProcessGUI(owner), m_percents(std::move(percents)), m_errorAt(errorAt), m_pauseMs(pauseMs)
    {
        // The name leads every text the job reports, as in "Step: 25.00%... Running".
        m_strProcessName = "Step";
    }
    // Called here and not left to the base destructor: by the time that runs, m_percents is gone
    // and Calculate() is no longer this class's.
    ~StepJob() override { DestroyForDeletion(); }

protected:
    // Runs on the worker thread. 1 means all steps were sent; 0 covers both a stop and an error,
    // and reaches Finished as -1.
    int Calculate() override
    {
        for (size_t i = 0; i < m_percents.size(); ++i) {
            // Asked before each step, so a stop takes effect after at most one pause.
            if (IsForceStop())
                return 0;
            // Steps count from 0: percents {10, 20} with errorAt 1 send 10 and then fail in place
            // of 20.
            if (static_cast<int>(i) == m_errorAt) {
                SendErrorMessage(RESULT_IMAGE_LOAD_ERROR, "band 3 unreadable");
                return 0;
            }
            SendProgress(m_percents[i]);
            std::this_thread::sleep_for(std::chrono::milliseconds(m_pauseMs));
        }
        return 1;
    }

private:
    std::vector<float> m_percents;
    int m_errorAt;
    int m_pauseMs;
};

// What a window saw of its runner, one line a signal.
struct Window : QWidget {
    WvJobRunner runner{this};
    std::vector<std::string> seen;
    // Starts true, so only a Finished signal that finds the dialog gone can make it false.
    bool dialogAtEnd = true;
    bool ended = false;

    Window()
    {
        resize(400, 300);
        show();
        // Reads the bar inside the signal, so each line proves the dialog had already moved when
        // the signal came. It needs a dialog: tests call ShowProgress() before they start a job.
        QObject::connect(&runner, &WvJobRunner::Progressed, [this](WvProcessGUI*, const QString& text, float) {
            const auto* bar = runner.GetProgress()->findChild<QProgressBar*>("idc_58");
            seen.push_back("progress " + text.toStdString() + " bar " + std::to_string(bar->value()));
        });
        // The message goes in as an argument to "%s", as a percent sign in it would otherwise be
        // read as a format.
        QObject::connect(&runner, &WvJobRunner::Failed, [this](WvProcessGUI*, const QString& message) {
            seen.push_back("error " + message.toStdString());
            // As a caller tells the user: on the GUI thread, no lock held.
            WvUtil::AfxMessageBox("%s", message.toStdString().c_str());
        });
        QObject::connect(&runner, &WvJobRunner::Finished, [this](WvProcessGUI* job, int result) {
            seen.push_back("finished " + std::to_string(result) + " " + job->GetErrorMessage().str());
            // Looked up during the signal, since a look after the wait could not tell whether the
            // dialog closed before or after it.
            dialogAtEnd = runner.GetProgress() != nullptr;
            ended = true;
        });
    }

    // Good for one job per window, as ended is never set back. A failed ASSERT leaves only this
    // function, not the test that called it.
    void Run(std::unique_ptr<StepJob> job)
    {
        ASSERT_TRUE(runner.Start(std::move(job)));
        // qWaitFor() keeps the event loop turning, which the worker's notices need to reach the
        // window.
        ASSERT_TRUE(QTest::qWaitFor([this] { return ended; }, 30000));
    }
};

TEST(JobRunnerTest, SignalsFollowTheWorkerAndTheDialogClosesBeforeTheEnd)
{
    guitest::MessageBoxRecorder boxes;
    Window window;
    window.runner.ShowProgress({"Load band 3", "Wait, please."});
    WvUIProgress* dialog = window.runner.GetProgress();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Load band 3");
    EXPECT_EQ(dialog->findChild<QLabel*>("idc_60")->text(), "Wait, please.");
    window.Run(std::make_unique<StepJob>(&window.runner, std::vector<float>{25.0f, 50.0f}));
    // The text carries two decimals, the bar the whole percent.
    const std::vector<std::string> expected = {
        "progress Step: 25.00%... Running bar 25",
        "progress Step: 50.00%... Running bar 50",
        "finished 1 Step: Products Generated",
    };
    EXPECT_EQ(window.seen, expected);
    EXPECT_FALSE(window.dialogAtEnd) << "closed before the end is reported";
    EXPECT_FALSE(window.runner.IsRunning());
    EXPECT_TRUE(boxes.texts().empty());
}

TEST(JobRunnerTest, AWorkerErrorIsShownOnce)
{
    guitest::MessageBoxRecorder boxes;
    Window window;
    window.runner.ShowProgress({"Load", ""});
    window.Run(std::make_unique<StepJob>(&window.runner, std::vector<float>{10.0f, 20.0f}, 1));
    // The error has its own line; the closing text does not repeat it but says that nothing was
    // produced.
    const std::vector<std::string> expected = {
        "progress Step: 10.00%... Running bar 10",
        "error Step: band 3 unreadable",
        "finished -1 Step: None Products Generated",
    };
    EXPECT_EQ(window.seen, expected);
    // This one box comes from the window's own Failed handler. A second would mean the runner had
    // shown the error as well.
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Step: band 3 unreadable"});
}

TEST(JobRunnerTest, AJobThatCannotStartIsReportedAndTheDialogCloses)
{
    Window window;
    window.runner.ShowProgress({"Load", ""});
    // The 50 ms pause keeps the job busy on its own thread while the runner tries to start it.
    auto job = std::make_unique<StepJob>(&window.runner, std::vector<float>{10.0f}, -1, 50);
    job->Start();  // a second start is refused
    CString failure;
    // Given a place for the reason, the runner hands it back there; the second half leaves it out
    // and gets the same text in a box.
    EXPECT_FALSE(window.runner.Start(std::move(job), {}, &failure));
    EXPECT_FALSE(failure.IsEmpty());
    EXPECT_EQ(window.runner.GetProgress(), nullptr);
    EXPECT_FALSE(window.runner.IsRunning());

    guitest::MessageBoxRecorder boxes;
    auto again = std::make_unique<StepJob>(&window.runner, std::vector<float>{10.0f}, -1, 50);
    again->Start();
    EXPECT_FALSE(window.runner.Start(std::move(again)));
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{failure.str()}) << "without a failure text: a box";
}

TEST(JobRunnerTest, StopCancelsTheJobAndItStillEnds)
{
    Window window;
    window.runner.ShowProgress({"Load", "", false, true});
    auto* stop = window.runner.GetProgress()->findChild<QPushButton*>("idc_82");
    ASSERT_TRUE(stop->isVisible());
    // Long enough that only a cancel ends it within the test's wait.
    std::vector<float> percents(2000);
    // Runs from 0 to 99.95 in steps of 0.05. At 10 ms a step the whole job takes at least 20 s,
    // far beyond the 5 s waits below.
    for (size_t i = 0; i < percents.size(); ++i)
        percents[i] = static_cast<float>(i) / 20.0f;
    ASSERT_TRUE(window.runner.Start(std::make_unique<StepJob>(&window.runner, percents, -1, 10)));
    // Two notices show that the worker is inside its loop before Stop is clicked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.seen.size() >= 2; }, 5000));
    const auto clicked = std::chrono::steady_clock::now();
    QTest::mouseClick(stop, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.ended; }, 5000));
    EXPECT_LT(std::chrono::steady_clock::now() - clicked, std::chrono::seconds(3));
    // A cancelled job ends with the same result and text as a failed one.
    EXPECT_EQ(window.seen.back(), "finished -1 Step: None Products Generated");
    // Far fewer lines than the 2000 steps, so the job was cut short and did not run through.
    EXPECT_LT(window.seen.size(), 200u);
    EXPECT_EQ(window.runner.GetProgress(), nullptr);
    EXPECT_FALSE(window.runner.IsRunning());
}

TEST(JobRunnerTest, QueuedJobsRunOneAfterAnotherUnderOneDialog)
{
    Window window;
    window.runner.ShowProgress({"Initialize", ""});
    std::vector<bool> dialogUp;
    QObject::connect(&window.runner, &WvJobRunner::Finished,
                     [&](WvProcessGUI*, int) { dialogUp.push_back(window.runner.GetProgress() != nullptr); });
    // The 30 ms pause gives the second job time to queue up behind this one.
    ASSERT_TRUE(window.runner.Enqueue(std::make_unique<StepJob>(&window.runner, std::vector<float>{10.0f}, -1, 30)));
    ASSERT_TRUE(window.runner.Enqueue(std::make_unique<StepJob>(&window.runner, std::vector<float>{20.0f})));
    // The count takes in the job at the head as well as the one waiting.
    EXPECT_EQ(window.runner.GetCount(), 2);
    // Waits on the runner and not on window.ended, which is already true after the first job.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.runner.IsRunning(); }, 10000));
    // Delivers whatever is still queued on the event loop before the lines are compared.
    QCoreApplication::processEvents();
    const std::vector<std::string> expected = {
        "progress Step: 10.00%... Running bar 10",
        "finished 1 Step: Products Generated",
        "progress Step: 20.00%... Running bar 20",
        "finished 1 Step: Products Generated",
    };
    EXPECT_EQ(window.seen, expected) << "the second starts after the first ended";
    EXPECT_EQ(dialogUp, (std::vector<bool>{true, false})) << "one dialog until the last";
}

TEST(JobRunnerTest, EachJobsOwnReactionRunsOnceAfterItsLastNoticeWithItsResult)
{
    guitest::MessageBoxRecorder boxes;
    Window window;
    window.runner.ShowProgress({"Initialize", ""});
    // The name is captured by copy because the parameter is gone once this function returns, long
    // before the reaction runs.
    const auto reaction = [&window](std::string name) {
        return [&window, name](WvProcessGUI& job, int result) {
            window.seen.push_back(name + " " + std::to_string(result) + " " + job.GetErrorMessage().str());
        };
    };
    ASSERT_TRUE(window.runner.Enqueue(std::make_unique<StepJob>(&window.runner, std::vector<float>{10.0f}, -1, 30),
                                      reaction("first")));
    ASSERT_TRUE(window.runner.Enqueue(
        std::make_unique<StepJob>(&window.runner, std::vector<float>{20.0f, 30.0f}, 1), reaction("second")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.runner.IsRunning(); }, 10000));
    QCoreApplication::processEvents();
    // The reaction is handed the job by reference, so the job must still exist between its last
    // notice and Finished.
    const std::vector<std::string> expected = {
        "progress Step: 10.00%... Running bar 10",
        "first 1 Step: Products Generated",
        "finished 1 Step: Products Generated",
        "progress Step: 20.00%... Running bar 20",
        "error Step: band 3 unreadable",
        "second -1 Step: None Products Generated",
        "finished -1 Step: None Products Generated",
    };
    EXPECT_EQ(window.seen, expected) << "each reaction once, after its job's last notice, before Finished";

    // A job that cannot start never reaches its reaction.
    window.seen.clear();
    auto refused = std::make_unique<StepJob>(&window.runner, std::vector<float>{10.0f}, -1, 50);
    refused->Start();
    CString failure;
    EXPECT_FALSE(window.runner.Start(std::move(refused), reaction("refused"), &failure));
    // Longer than the refused job's 50 ms pause, so a late reaction would have shown up by now.
    QTest::qWait(200);
    EXPECT_TRUE(window.seen.empty());
}

// A job whose result only its own type tells.
class SumJob : public StepJob {
public:
    // The percents are copied to the base, not moved, because the loop below still reads them. The
    // sum is complete before any thread starts.
    SumJob(WvWorkStatOwner* owner, std::vector<float> percents) : StepJob(owner, percents)
    {
        for (float p : percents)
            m_sum += p;
    }
    float GetSum() const { return m_sum; }

private:
    float m_sum = 0.0f;
};

TEST(JobRunnerTest, ReactionsAreHandedTheirJobAsItsOwnType)
{
    Window window;
    window.runner.ShowProgress({"Sum", ""});
    std::vector<float> sums;
    // Takes SumJob&, as GetSum() is not known to WvProcessGUI; the runner passes the job on as
    // that type.
    const auto record = [&sums](SumJob& done, int) { sums.push_back(done.GetSum()); };
    ASSERT_TRUE(window.runner.Start(std::make_unique<SumJob>(&window.runner, std::vector<float>{10.0f, 20.0f}), record));
    ASSERT_TRUE(window.runner.Enqueue(std::make_unique<SumJob>(&window.runner, std::vector<float>{5.0f}), record));
    // A reaction kept apart from its job until the start, as a list of steps keeps it.
    const WvJobRunner::Reaction kept = WvJobRunner::Typed<SumJob>(record);
    ASSERT_TRUE(window.runner.Enqueue(std::make_unique<SumJob>(&window.runner, std::vector<float>{1.0f, 2.0f}), kept));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.runner.IsRunning(); }, 10000));
    QCoreApplication::processEvents();
    // Sorted because the order of the ends is not the point here: 10 + 20, 5 and 1 + 2 come out as
    // 3, 5, 30.
    std::sort(sums.begin(), sums.end());
    EXPECT_EQ(sums, (std::vector<float>{3.0f, 5.0f, 30.0f}));
}

TEST(JobRunnerTest, TheWindowAnswersWhileAJobRuns)
{
    Window window;
    window.runner.ShowProgress({"Load", ""});
    // Declared after the window, its parent, so it is destroyed first and the window does not
    // delete it a second time.
    QPushButton button("answer", &window);
    button.show();
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    // 30 steps of 20 ms take at least 600 ms, so after the 100 ms wait below the job is still
    // running when the button is clicked.
    ASSERT_TRUE(window.runner.Start(std::make_unique<StepJob>(&window.runner, std::vector<float>(30, 5.0f), -1, 20)));
    QTest::qWait(100);
    EXPECT_TRUE(window.runner.IsRunning());
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.ended; }, 10000));
    // A 10 ms timer could fire about 60 times in that span; more than 10 leaves room for a slow
    // machine.
    EXPECT_GT(ticks, 10) << "the event loop kept turning";
}

TEST(JobRunnerTest, ARunnerDeletedWhileItsJobRunsStopsIt)
{
    auto runner = std::make_unique<WvJobRunner>(nullptr);
    std::vector<float> percents(2000, 1.0f);
    ASSERT_TRUE(runner->Start(std::make_unique<StepJob>(runner.get(), percents, -1, 10)));
    // Lets the worker get into its loop, so the runner is deleted in mid-job.
    QTest::qWait(50);
    const auto start = std::chrono::steady_clock::now();
    runner.reset();
    // Left alone the job would need 20 s, so a quick return shows that deleting the runner did not
    // sit it out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

}  // namespace
