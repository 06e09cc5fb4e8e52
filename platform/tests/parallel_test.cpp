// The pixel loops' thread pool: every item once, for loops run at once from
// several threads and from inside another loop; a loop that throws on its
// caller leaves the pool usable; the pool's threads serve loop after loop.
#include "platform/contained.h"
#include "platform/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

// Counts of how often each item was taken.
std::vector<int> Taken(int64_t count, int64_t chunk)
{
    std::vector<std::atomic<int>> seen(static_cast<size_t>(count));
    platform::ForEachChunk(count, chunk, [&](int64_t begin, int64_t end) {
        for (int64_t k = begin; k < end; ++k)
            seen[static_cast<size_t>(k)].fetch_add(1, std::memory_order_relaxed);
    });
    std::vector<int> counts;
    for (const auto& s : seen)
        counts.push_back(s.load());
    return counts;
}

TEST(ParallelLoops, TakeEveryItemOnce)
{
    const struct {
        int64_t count, chunk;
    } cases[] = {{0, 16}, {1, 16}, {15, 16}, {16, 16}, {17, 16}, {1000, 1}, {100003, 4096}, {64, 0}};
    for (const auto& c : cases) {
        const std::vector<int> counts = Taken(c.count, c.chunk);
        ASSERT_EQ(counts.size(), static_cast<size_t>(c.count));
        for (size_t k = 0; k < counts.size(); ++k)
            ASSERT_EQ(counts[k], 1) << c.count << " items in chunks of " << c.chunk << ", item " << k;
    }
}

TEST(ParallelLoops, RunAtOnceFromThreadsAndFromInsideALoop)
{
    std::vector<std::thread> callers;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 6; ++t)
        callers.emplace_back([&] {
            for (int round = 0; round < 40; ++round) {
                std::atomic<int64_t> sum{0};
                // Each chunk of the outer loop runs a loop of its own.
                platform::ForEachChunk(64, 4, [&](int64_t begin, int64_t end) {
                    for (int64_t k = begin; k < end; ++k)
                        platform::ForEachChunk(100, 7, [&](int64_t b, int64_t e) {
                            for (int64_t i = b; i < e; ++i)
                                sum.fetch_add(k * 100 + i, std::memory_order_relaxed);
                        });
                });
                const int64_t n = 64 * 100;
                if (sum.load() != n * (n - 1) / 2)
                    wrong.fetch_add(1);
            }
        });
    for (auto& c : callers)
        c.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(ParallelLoops, ThrowOnTheCallerAndTheNextLoopStillRuns)
{
    const auto caller = std::this_thread::get_id();
    std::atomic<int64_t> done{0};
    // Helpers take their chunks slowly, so that the caller surely takes one.
    EXPECT_THROW(platform::ForEachChunk(2000, 1,
                                        [&](int64_t, int64_t) {
                                            if (std::this_thread::get_id() == caller)
                                                throw std::runtime_error("stop");
                                            std::this_thread::sleep_for(std::chrono::microseconds(100));
                                            done.fetch_add(1);
                                        }),
                 std::runtime_error);
    EXPECT_EQ(Taken(5000, 3), std::vector<int>(5000, 1));
}

TEST(ParallelLoops, ThreadsServeLoopAfterLoop)
{
    // The system's thread ids are not reused soon: loops on threads of
    // their own would show hundreds.
    std::mutex mutex;
    std::set<pid_t> workers;
    for (int round = 0; round < 100; ++round)
        platform::ForEachChunk(256, 1, [&](int64_t, int64_t) {
            std::lock_guard lock(mutex);
            workers.insert(gettid());
        });
    EXPECT_LE(workers.size(), 17u);
}

// A forked child (RunContained) has only the forking thread: its loops get
// threads of their own again instead of waiting for the parent's.
TEST(ParallelLoops, RunInAForkedChild)
{
    Taken(1 << 16, 64);  // the parent's pool is up
    const platform::ContainedRun run = platform::RunContained([](const auto& tell) {
        std::mutex mutex;
        std::set<pid_t> workers;
        std::atomic<int64_t> sum{0};
        platform::ForEachChunk(4096, 1, [&](int64_t begin, int64_t) {
            sum.fetch_add(begin);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            std::lock_guard lock(mutex);
            workers.insert(gettid());
        });
        tell(std::to_string(workers.size()));
        return sum.load() == 4096 * 4095 / 2;
    }, platform::ContainLimits{}, {});
    ASSERT_TRUE(run.done) << run.failure;
    ASSERT_EQ(run.texts.size(), 1u);
    if (platform::UsableProcessors() > 1) {
        EXPECT_GT(std::stoi(run.texts[0]), 1);
    }
}

}  // namespace
