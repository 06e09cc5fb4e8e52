/*
 * Runs small jobs through the life cycle of WvProcRC and checks what their owner is told. The
 * tests hand a lambda to TestJob, whose GenerateRC calls it, and a RecordingOwner collects the
 * notices. RunJob does the whole cycle of creating, starting, awaiting and deleting a job.
 */
#include "TalvTest/RecordingOwner.h"
#include "WvRC/WvProcRC.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A job whose body the test gives.
class TestJob : public WvProcRC {
public:
    TestJob(WvWorkStatOwner* owner, std::function<int(TestJob&)> body) : WvProcRC(owner), m_body(std::move(body))
    {
        m_strProcessName = "[RC Test]";
    }
    // Called here because m_body and the GenerateRC override still exist at this point; once the
    // base destructor runs, both are gone.
    ~TestJob() override { DestroyForDeletion(); }

protected:
    int GenerateRC() override { return m_body(*this); }

private:
    std::function<int(TestJob&)> m_body;
};

// Runs the job to its end and returns what the owner was told.
std::vector<Notice> RunJob(std::function<int(TestJob&)> body)
{
    // Declared before the job, so that the owner outlives it even if the function is left early.
    RecordingOwner owner;
    auto job = std::make_unique<TestJob>(&owner, std::move(body));
    EXPECT_EQ(job->Create(), 1);
    EXPECT_EQ(job->GetProcessName(), "[RC Test]");
    job->Start();
    EXPECT_TRUE(owner.WaitForExit());
    job.reset();
    return owner.Notices();
}

TEST(WvProcRC, OutcomeArrivesWithTheExitNotification)
{
    EXPECT_EQ(RunJob([](TestJob&) { return 1; }),
              (std::vector<Notice>{{WORK_STAT_PROGRESS, 0, "[RC Test]: Process Started"},
                                   {WORK_STAT_EXIT, 1, "[RC Test]: Success, Products Generated"}}));
    EXPECT_EQ(RunJob([](TestJob&) { return 0; }),
              (std::vector<Notice>{{WORK_STAT_PROGRESS, 0, "[RC Test]: Process Started"},
                                   {WORK_STAT_EXIT, -1, "[RC Test]: Failed, None Products Generated"}}));
}

TEST(WvProcRC, NotificationsOfTheJobCarryTheirTextsAndCodes)
{
    // 12.5 is reported as code 12, the fraction dropped. The later progress texts, the one with 50
    // percent included, still carry 12. The slot argument counts from zero, so 0 is printed as
    // "slot 1".
    const auto notices = RunJob([](TestJob& job) {
        job.SendProgress(12.5f);
        job.SendProgress(50.0f, "slot 3");
        job.SendProgress(CString("read 100%s of [file=%d]"));  // outside text stays text
        job.SendProgress(CString("slot %d of 16"), 0);
        job.SendErrorMessage(7, "Failed to read G,b file");
        return 1;
    });
    const std::vector<Notice> want = {
        {WORK_STAT_PROGRESS, 0, "[RC Test]: Process Started"},
        {WORK_STAT_PROGRESS, 12, "[RC Test]: 12.500000%... Running"},
        {WORK_STAT_PROGRESS, 12, "[RC Test]: slot 3, 50.000000%... Running"},
        {WORK_STAT_PROGRESS, 12, "[RC Test]: read 100%s of [file=%d]"},
        {WORK_STAT_PROGRESS, 12, "[RC Test]: slot 1 of 16"},
        {WORK_STAT_ERROR, 7, "[RC Test]: Failed to read G,b file"},
        {WORK_STAT_EXIT, 1, "[RC Test]: Success, Products Generated"},
    };
    EXPECT_EQ(notices, want);
}

TEST(WvProcRC, AJobRunsOncePerRun)
{
    int runs = 0;
    RecordingOwner owner;
    auto job = std::make_unique<TestJob>(&owner, [&](TestJob&) { return ++runs; });
    job->Start();
    job->Run();  // queued behind the first Run: the job has stopped by then
    ASSERT_TRUE(owner.WaitForExit());
    // The job is deleted before its plain int counter is read, so no body can still be changing
    // it.
    job.reset();
    EXPECT_EQ(runs, 1);
}

}  // namespace
