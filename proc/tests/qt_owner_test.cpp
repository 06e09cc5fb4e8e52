// Owners that are QObjects: notifications reach them on their own thread
// while the job waits, and deleting the job from the GUI thread is safe
// both in the exit handler and while the job waits for the GUI.
#include "WvProc/WvProcessGUI.h"

#include "TalvTest/QtOwner.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace std::chrono_literals;

class SteppingJob : public WvProcessGUI {
public:
    SteppingJob(WvWorkStatOwner* owner, std::function<int(SteppingJob&)> compute, std::atomic<int>* destroyed)
        : WvProcessGUI(owner), m_compute(std::move(compute)), m_destroyed(destroyed)
    {
        m_strProcessName = "qt job";
    }
    ~SteppingJob() override
    {
        DestroyForDeletion();
        ++*m_destroyed;
    }

protected:
    int Calculate() override { return m_compute(*this); }

private:
    std::function<int(SteppingJob&)> m_compute;
    std::atomic<int>* m_destroyed;
};

class QtOwnerTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureQtApplication(); }
};

TEST_F(QtOwnerTest, JobWaitsWhileTheGuiThreadHandlesEachNotification)
{
    QtOwner owner;
    owner.deleteOnExit = true;
    std::atomic<int> destroyed{0};
    std::vector<int> seenAfterSend;  // written by the job, read after it ended
    auto* job = new SteppingJob(
        &owner,
        [&](SteppingJob& self) {
            for (int i = 0; i < 5; ++i) {
                self.SendProgress(CString("step %d"), i);
                seenAfterSend.push_back(owner.count);
            }
            return 1;
        },
        &destroyed);
    job->Start();
    ASSERT_TRUE(owner.RunUntilExit());
    EXPECT_EQ(seenAfterSend, (std::vector<int>{1, 2, 3, 4, 5}));  // each handled before the send returned
    EXPECT_EQ(owner.notices.size(), 6u);
    EXPECT_EQ(owner.notices[2], (Notice{2, 12, "qt job: step 3"}));
    EXPECT_EQ(owner.notices.back(), (Notice{0, 1, "qt job: Products Generated"}));
    for (const bool own : owner.onOwnThread)
        EXPECT_TRUE(own);
    EXPECT_EQ(destroyed, 1);  // deleted in the exit handler, on the GUI thread
}

TEST_F(QtOwnerTest, OnTheOwnersThreadTheCallIsDirect)
{
    QtOwner owner;
    std::atomic<int> destroyed{0};
    SteppingJob job(&owner, [](SteppingJob&) { return 1; }, &destroyed);
    job.SendErrorMessage(9, "told at once");  // no event loop runs
    ASSERT_EQ(owner.count, 1);
    EXPECT_EQ(owner.notices[0], (Notice{1, 9, "qt job: told at once"}));
}

TEST_F(QtOwnerTest, DeletingAJobThatWaitsForTheGuiDoesNotDeadlock)
{
    QtOwner owner;
    std::atomic<int> destroyed{0};
    std::atomic<bool> sending{false};
    auto* job = new SteppingJob(
        &owner,
        [&](SteppingJob& self) {
            while (!WvProcess::IsForceStop()) {
                sending = true;
                self.SendProgress("waiting for the GUI");
            }
            return 0;
        },
        &destroyed);
    job->Start();
    while (!sending)
        std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(20ms);  // the job now waits in a queued notification
    delete job;                        // with no event processed meanwhile
    EXPECT_EQ(destroyed, 1);
    QCoreApplication::processEvents();  // the stale notification finds no job
    EXPECT_EQ(owner.count, 0);
}

// Answers notifications that carry no job.
class CountingOwner : public QObject, public WvWorkStatOwner {
public:
    LRESULT OnWorkStat(WPARAM, LPARAM) override { return ++count; }
    std::atomic<int> count{0};
};

TEST_F(QtOwnerTest, SenderIsLetGoWhenTheOwnerGoesFirst)
{
    auto* owner = new CountingOwner;
    std::atomic<LRESULT> answer{-1};
    std::thread sender([&] { answer = SendWorkStat(owner, WORK_STAT_ERROR, 0); });
    std::this_thread::sleep_for(50ms);  // the notification waits in the queue
    delete owner;
    sender.join();
    EXPECT_EQ(answer, 0);
}

TEST_F(QtOwnerTest, SenderGetsTheOwnersAnswer)
{
    CountingOwner owner;
    std::atomic<LRESULT> answer{-1};
    std::thread sender([&] { answer = SendWorkStat(&owner, WORK_STAT_ERROR, 0); });
    while (owner.count == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    sender.join();
    EXPECT_EQ(answer, 1);
}

}  // namespace
