// The owner of a bench's job: it only waits for the exit notification.
#pragma once

#include "WvProc/WvProcess.h"

#include <condition_variable>
#include <mutex>

class ExitOwner : public WvWorkStatOwner {
public:
    LRESULT OnWorkStat(WPARAM wParam, LPARAM) override
    {
        if (wParam == WORK_STAT_EXIT) {
            std::lock_guard lock(m_mutex);
            m_done = true;
            m_changed.notify_all();
        }
        return 0;
    }
    void Wait()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_done; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
};
