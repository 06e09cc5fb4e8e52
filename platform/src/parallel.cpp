#include "platform/parallel.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>

#include <pthread.h>

namespace platform::detail {
namespace {

// A loop's call for helpers, on its caller's stack.
struct Job {
    const std::function<void()>* work;
    int64_t wanted;       // helpers still to start it
    int64_t running = 0;  // helpers in it
};

class Pool {
public:
    // Never destroyed: loops may run while the process ends (a writer
    // thread's last picture), and its threads simply stop with it.
    static Pool& Instance()
    {
        static Pool* pool = [] {
            auto* made = new Pool;
            pthread_atfork([] { Instance().m_mutex.lock(); }, [] { Instance().m_mutex.unlock(); },
                           [] { Instance().AfterFork(); });
            return made;
        }();
        return *pool;
    }

    void Run(int64_t helpers, const std::function<void()>& work)
    {
        Job job{&work, helpers};
        {
            std::lock_guard lock(m_mutex);
            Grow(helpers);
            if (m_threads > 0)
                m_jobs.push_back(&job);
            else
                job.wanted = 0;
        }
        for (int64_t k = 0; k < helpers; ++k)
            m_wake.notify_one();
        // Helpers that have not started by the time the caller is done
        // never will; the caller waits for the ones that did, also when
        // its own run throws.
        struct Leave {
            Pool& pool;
            Job& job;
            ~Leave()
            {
                std::unique_lock lock(pool.m_mutex);
                if (job.wanted > 0)
                    std::erase(pool.m_jobs, &job);
                pool.m_done.wait(lock, [this] { return job.running == 0; });
            }
        } leave{*this, job};
        work();
    }

private:
    // In a forked child only the forking thread lives on: the pool starts
    // again without threads or loops (the mutex was taken before the fork).
    void AfterFork()
    {
        new (&m_wake) std::condition_variable;
        new (&m_done) std::condition_variable;
        m_jobs.clear();
        m_threads = 0;
        m_mutex.unlock();
    }

    // Starts threads up to `helpers` (under the mutex); fewer when the
    // system gives no more.
    void Grow(int64_t helpers)
    {
        while (m_threads < helpers) {
            try {
                std::thread([this] { Serve(); }).detach();
            } catch (const std::system_error&) {
                return;
            }
            ++m_threads;
        }
    }

    void Serve()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return !m_jobs.empty(); });
            Job* job = m_jobs.front();
            if (--job->wanted == 0)
                m_jobs.pop_front();
            ++job->running;
            lock.unlock();
            (*job->work)();
            lock.lock();
            if (--job->running == 0)
                m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Job*> m_jobs;  // loops still wanting helpers, oldest first
    int64_t m_threads = 0;
};

}  // namespace

void RunWithHelpers(int64_t helpers, const std::function<void()>& work)
{
    Pool::Instance().Run(helpers, work);
}

}  // namespace platform::detail
