// Per-pixel loops spread over the machine's cores: the items 0..count-1 are
// handed out in chunks to one worker per hardware thread, the calling
// thread being one of them. Chunks, not halves, because clouds, land and
// night make the cost of a row very uneven.
#pragma once

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

#include <sched.h>

namespace atmcorr {

// The processors this process may run on (taskset, cgroup cpusets), which
// can be fewer than the machine has.
inline long long UsableCores()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

class ChunkQueue {
public:
    ChunkQueue(long long count, long long chunk) : m_count(count), m_chunk(chunk) {}

    // The next chunk [begin, end); false when all are taken.
    bool Next(long long& begin, long long& end)
    {
        begin = m_next.fetch_add(m_chunk, std::memory_order_relaxed);
        if (begin >= m_count)
            return false;
        end = std::min(m_count, begin + m_chunk);
        return true;
    }

private:
    const long long m_count;
    const long long m_chunk;
    std::atomic<long long> m_next{0};
};

// Runs worker(queue) on every usable processor until the queue is empty.
// A worker keeps its own state (a table cache, say) across its chunks and
// must write only the items of the chunks it takes.
template <class Worker>
void RunOnAllCores(long long count, long long chunk, Worker worker)
{
    ChunkQueue queue(count, chunk);
    const long long chunks = (count + chunk - 1) / chunk;
    const long long threads = std::min<long long>({UsableCores(), 16, chunks});
    std::vector<std::thread> helpers;
    for (long long t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back([&worker, &queue] { worker(queue); });
        } catch (const std::system_error&) {
            break;  // no more threads: the others take the work
        }
    }
    worker(queue);
    for (std::thread& helper : helpers)
        helper.join();
}

}  // namespace atmcorr
