// Work run in a contained child: what it makes and tells comes back, and a
// crash, a runaway allocation, a hang or a stop ends only the child, within
// its limits, with the reason.
#include "platform/contained.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <new>
#include <unistd.h>
#include <vector>

namespace {

using platform::ContainLimits;
using platform::RunContained;
using Tell = std::function<void(const std::string&)>;

TEST(Contained, ResultsAndTextsComeBackThroughSharedMemoryAndInOrder)
{
    platform::SharedMemory shared(1 << 20);
    ASSERT_NE(shared.Data(), nullptr);
    const auto run = RunContained(
        [&](const Tell& tell) {
            std::memset(shared.Data(), 0x5A, shared.Size());
            tell("first");
            tell(std::string(10000, 'x'));
            tell("");
            return true;
        },
        ContainLimits {});
    EXPECT_TRUE(run.done);
    EXPECT_EQ(run.failure, "");
    ASSERT_EQ(run.texts.size(), 3u);
    EXPECT_EQ(run.texts[0], "first");
    EXPECT_EQ(run.texts[1], std::string(10000, 'x'));
    EXPECT_EQ(run.texts[2], "");
    const auto* bytes = static_cast<const unsigned char*>(shared.Data());
    EXPECT_EQ(bytes[0], 0x5A);
    EXPECT_EQ(bytes[shared.Size() - 1], 0x5A);
}

TEST(Contained, WhatEndsTheChildIsReportedAndTheCallerGoesOn)
{
    struct Case {
        const char* name;
        std::function<bool(const Tell&)> work;
        ContainLimits limits;
        std::string failure;
    };
    const Case cases[] = {
        {"refused", [](const Tell& tell) { tell("bad header"); return false; }, {}, ""},
        {"crash", [](const Tell& tell) { tell("opening"); std::raise(SIGSEGV); return true; }, {},
         "ended by signal 11"},
        {"runaway allocation",
         [](const Tell&) {
             std::vector<char*> kept;
             for (;;) {
                 char* block = new char[64 << 20];
                 std::memset(block, 1, 64 << 20);
                 kept.push_back(block);
             }
             return true;
         },
         {std::uint64_t {256} << 20, 60}, "ran out of its memory limit"},
        {"hang", [](const Tell&) { for (;;) pause(); return true; }, {std::uint64_t {1} << 30, 1},
         "took more than 1 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        const auto run = RunContained(c.work, c.limits);
        EXPECT_FALSE(run.done);
        EXPECT_EQ(run.failure, c.failure);
        // Well under the runaway case's 60 s: the limit, not the clock, ended it.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(40));
        if (c.failure != "took more than 1 s" && c.failure != "ran out of its memory limit") {
            ASSERT_EQ(run.texts.size(), 1u);
        }
    }
}

#if defined(__SANITIZE_ADDRESS__)
#define TALV_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALV_TEST_ASAN 1
#endif
#endif

// In a sanitizer build a fault the sanitizer finds ends the child like a
// crash, its report in the child's own log, not in the caller's output; an
// allocation it refuses reads as the memory limit, as std::bad_alloc does
// in other builds.
TEST(Contained, ASanitizerFaultEndsTheChildWithItsReportInItsOwnLog)
{
#ifndef TALV_TEST_ASAN
    GTEST_SKIP() << "not a sanitizer build";
#else
    static void* volatile kept;
    static volatile std::size_t huge = ~std::size_t {0} - 4096;
    const auto tooBig = RunContained([](const Tell&) { kept = std::malloc(huge); return kept != nullptr; }, {});
    EXPECT_FALSE(tooBig.done);
    EXPECT_EQ(tooBig.failure, "ran out of its memory limit");

    const auto run = RunContained(
        [](const Tell&) {
            char* block = new char[8];
            kept = block;
            delete[] block;
            static_cast<char*>(kept)[0] = 1;
            return true;
        },
        {});
    EXPECT_FALSE(run.done);
    const std::string prefix = "failed a sanitizer check (report in ";
    ASSERT_EQ(run.failure.rfind(prefix, 0), 0u) << run.failure;
    const std::string log = run.failure.substr(prefix.size(), run.failure.size() - prefix.size() - 1);
    std::ifstream in(log);
    const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(report.find("heap-use-after-free"), std::string::npos) << log;
    std::remove(log.c_str());
#endif
}

TEST(Contained, AStopEndsTheChildAtOnce)
{
    int polls = 0;
    const auto run = RunContained([](const Tell&) { for (;;) pause(); return true; }, ContainLimits {},
                                  [&] { return ++polls > 3; });
    EXPECT_FALSE(run.done);
    EXPECT_EQ(run.failure, "stopped");
}

// The caller works while the child does: each waits for a mark of the
// other in shared memory, which only succeeds when both run at once.
TEST(Contained, MeanwhileRunsInTheCallerWhileTheChildWorks)
{
    platform::SharedMemory shared(2 * sizeof(std::atomic<int>));
    ASSERT_NE(shared.Data(), nullptr);
    auto* const marks = new (shared.Data()) std::atomic<int>[2] {};
    const auto waitFor = [](const std::atomic<int>& mark) {
        for (int k = 0; k < 2000 && mark.load() == 0; ++k)
            usleep(5000);
        return mark.load() == 1;
    };
    const pid_t caller = getpid();
    pid_t ranIn = 0;
    bool sawChild = false;
    const auto run = RunContained(
        [&](const Tell& tell) {
            tell("started");
            marks[0] = 1;
            const bool answered = waitFor(marks[1]);
            tell(answered ? "answered" : "alone");
            return answered;
        },
        ContainLimits {}, {},
        [&](const platform::ContainedWait&) {
            ranIn = getpid();
            sawChild = waitFor(marks[0]);
            marks[1] = 1;
        });
    EXPECT_TRUE(run.done) << run.failure;
    EXPECT_EQ(ranIn, caller);
    EXPECT_TRUE(sawChild);
    EXPECT_EQ(run.texts, (std::vector<std::string> {"started", "answered"}));
}

// The caller takes what the child hands over while it works, waiting with
// the run's wait: a child that dies, or a stop, ends the wait instead of
// leaving the caller waiting for a mark that never comes.
TEST(Contained, MeanwhileWaitsForTheChildsHandOverUntilItEnds)
{
    struct Case {
        const char* name;
        int handedOver;  // marks the child sets before it ends
        bool crashes;
        int stopAfterPolls;  // 0: never stopped
        std::string failure;
    };
    const Case cases[] = {
        {"all handed over", 5, false, 0, ""},
        {"the child dies half way", 2, true, 0, "ended by signal 11"},
        {"stopped half way", 2, false, 3, "stopped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::SharedMemory shared(sizeof(std::atomic<int>));
        ASSERT_NE(shared.Data(), nullptr);
        auto* const count = new (shared.Data()) std::atomic<int> {0};
        int polls = 0;
        int taken = 0;
        bool waitEnded = false;
        const auto run = RunContained(
            [&](const Tell& tell) {
                for (int k = 0; k < c.handedOver; ++k) {
                    usleep(20000);
                    count->store(k + 1, std::memory_order_release);
                }
                tell("handed over");
                if (c.crashes)
                    std::raise(SIGSEGV);
                if (c.stopAfterPolls > 0)
                    for (;;) pause();
                return true;
            },
            ContainLimits {},
            [&] { return c.stopAfterPolls > 0 && taken == c.handedOver && ++polls > c.stopAfterPolls; },
            [&](const platform::ContainedWait& wait) {
                while (taken < 5) {
                    if (count->load(std::memory_order_acquire) > taken) {
                        ++taken;
                        continue;
                    }
                    if (!wait(5)) {
                        taken = count->load(std::memory_order_acquire);
                        waitEnded = true;
                        return;
                    }
                }
            });
        EXPECT_EQ(taken, c.handedOver);
        EXPECT_EQ(run.done, c.failure.empty());
        EXPECT_EQ(run.failure, c.failure);
        EXPECT_EQ(waitEnded, !c.failure.empty());
        EXPECT_EQ(run.texts, (std::vector<std::string> {"handed over"}));
    }
}

}  // namespace
