// Loops over many independent items spread over the processors this
// process may run on: the items 0..count-1 are handed out in chunks to one
// worker per processor, the calling thread being one of them. Chunks, not
// equal shares, because the cost of an item can be very uneven (clouds,
// land and night in an image).
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include <sched.h>

namespace platform {

// The processors this process may run on (taskset, cgroup cpusets), which
// can be fewer than the machine has.
inline int64_t UsableProcessors()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

class ChunkQueue {
public:
    ChunkQueue(int64_t count, int64_t chunk) : m_count(count), m_chunk(std::max<int64_t>(1, chunk)) {}

    // The next chunk [begin, end); false when all are taken.
    bool Next(int64_t& begin, int64_t& end)
    {
        begin = m_next.fetch_add(m_chunk, std::memory_order_relaxed);
        if (begin >= m_count)
            return false;
        end = std::min(m_count, begin + m_chunk);
        return true;
    }
    int64_t Chunks() const { return (m_count + m_chunk - 1) / m_chunk; }

private:
    const int64_t m_count;
    const int64_t m_chunk;
    std::atomic<int64_t> m_next{0};
};

namespace detail {
// Runs work() on the calling thread and on up to `helpers` threads of the
// process's pool at once, and returns when every run of it has returned.
// The pool's threads live as long as the process: a loop costs a wake-up,
// not a thread's creation and end (milliseconds a loop on a virtual
// machine, which the steps paid hundreds of times, one thread working).
// Helpers busy with other loops simply do not join this one; a loop run
// from a helper is fine.
void RunWithHelpers(int64_t helpers, const std::function<void()>& work);
}  // namespace detail

// Runs worker(queue) on every usable processor (at most 16, at most one a
// chunk) until the queue is empty. A worker keeps its own state (a table
// cache, say) across its chunks and writes only the items it takes.
template <class Worker>
void RunOnAllCores(int64_t count, int64_t chunk, Worker worker)
{
    ChunkQueue queue(count, chunk);
    const int64_t threads = std::min<int64_t>({UsableProcessors(), 16, queue.Chunks()});
    if (threads <= 1) {
        worker(queue);
        return;
    }
    detail::RunWithHelpers(threads - 1, [&worker, &queue] { worker(queue); });
}

// body(begin, end) for every chunk, on every usable processor; for loops
// that keep no state of their own.
template <class Body>
void ForEachChunk(int64_t count, int64_t chunk, Body body)
{
    RunOnAllCores(count, chunk, [&body](ChunkQueue& queue) {
        int64_t begin, end;
        while (queue.Next(begin, end))
            body(begin, end);
    });
}

}  // namespace platform
