/*
 * Records the notices a job sends, with the thread each came on, and lets a test wait for its
 * exit. OnWorkStat stores the notice, runs the test's `then` callback and only afterwards counts
 * an exit, so a waiter wakes once the callback is done. RunToExit wraps start, wait and stop into
 * one result.
 */
#include "TalvTest/RecordingOwner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <stdexcept>

std::ostream& operator<<(std::ostream& os, const Notice& notice)
{
    return os << "{" << notice.wParam << ", " << notice.code << ", \"" << notice.message << "\"}";
}

LRESULT RecordingOwner::OnWorkStat(WPARAM wParam, LPARAM lParam)
{
    auto* job = reinterpret_cast<WvProcess*>(lParam);
    {
        std::lock_guard lock(m_mutex);
        m_notices.push_back({wParam, job->GetErrorCode(), job->GetErrorMessage().str()});
        m_threads.push_back(std::this_thread::get_id());
    }
    // Called without the lock, so that the callback may use Notices() or Count(), which take the
    // same mutex.
    if (then)
        then(wParam, job);
    // Notified under the lock: a waiter that then destroys the owner finds
    // this handler done with it.
    std::lock_guard lock(m_mutex);
    if (wParam == WORK_STAT_EXIT)
        ++m_exits;
    m_changed.notify_all();
    return 0;
}

std::vector<Notice> RecordingOwner::Notices() const
{
    std::lock_guard lock(m_mutex);
    return m_notices;
}

std::vector<std::thread::id> RecordingOwner::Threads() const
{
    std::lock_guard lock(m_mutex);
    return m_threads;
}

size_t RecordingOwner::Count() const
{
    std::lock_guard lock(m_mutex);
    return m_notices.size();
}

bool RecordingOwner::WaitForExit(std::chrono::milliseconds timeout) const { return WaitForExits(1, timeout); }

bool RecordingOwner::WaitForExits(int count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    // The condition is tested before waiting, so an exit that came earlier is not missed.
    return m_changed.wait_for(lock, timeout, [&] { return m_exits >= count; });
}

bool StepRun::Reported(const std::string& text) const
{
    for (const Notice& n : notices)
        if (n.message.find(text) != std::string::npos)
            return true;
    return false;
}

StepRun RunToExit(WvProcess& job, const RecordingOwner& owner, std::chrono::milliseconds timeout)
{
    job.Start();
    EXPECT_TRUE(owner.WaitForExit(timeout)) << "the job did not exit in time";
    DWORD exitCode = 1;
    // Reached after a timeout too, since EXPECT_TRUE does not return.
    job.Stop(exitCode);
    return {job.GetErrorCode(), owner.Notices()};
}
