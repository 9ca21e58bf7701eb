// The job runner of quorvane-analyze: order of delivery, threads ended on
// return and on failure. Named ConcurrentUse so that the tsan preset runs it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/detail/TOrderedJobs.h"

TEST(ConcurrentUse, OrderedJobsDeliverInJobOrder) {
    for (const unsigned threads : {1u, 2u, 5u, 64u}) {
        const std::size_t count = 40;
        std::vector<int> results(count, 0);
        std::vector<std::size_t> delivered;
        std::atomic<int> running{0};
        std::atomic<int> mostRunning{0};
        TOrderedJobs::Run(
            count, threads,
            [&](std::size_t i) {
                const int now = ++running;
                for (int seen = mostRunning; now > seen && !mostRunning.compare_exchange_weak(seen, now);) {
                }
                // Later jobs finish first.
                std::this_thread::sleep_for(std::chrono::microseconds((count - i) * 50));
                results[i] += static_cast<int>(i) + 1;
                --running;
            },
            [&](std::size_t i) {
                EXPECT_EQ(results[i], static_cast<int>(i) + 1);
                delivered.push_back(i);
            },
            [] {}, std::chrono::milliseconds(1));
        ASSERT_EQ(delivered.size(), count);
        for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(delivered[i], i);
        EXPECT_LE(mostRunning.load(), static_cast<int>(threads));
        EXPECT_EQ(running.load(), 0);
    }
    // No jobs: nothing is called.
    TOrderedJobs::Run(
        0, 4, [](std::size_t) { FAIL(); }, [](std::size_t) { FAIL(); }, [] {}, std::chrono::milliseconds(1));
}

TEST(ConcurrentUse, OrderedJobsTickWhileWaitingAndStopOnAFailedDelivery) {
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    int ticks = 0;
    EXPECT_THROW(TOrderedJobs::Run(
                     1000, 3,
                     [&](std::size_t i) {
                         ++started;
                         std::this_thread::sleep_for(std::chrono::milliseconds(i == 0 ? 30 : 1));
                         ++finished;
                     },
                     [](std::size_t i) {
                         if (i == 1) throw std::runtime_error("cannot write");
                     },
                     [&] { ++ticks; }, std::chrono::milliseconds(1)),
                 std::runtime_error);
    // Every job that started has finished: the threads ended before Run
    // returned, and they stopped taking jobs.
    EXPECT_EQ(started.load(), finished.load());
    EXPECT_LT(started.load(), 1000);
    EXPECT_GT(ticks, 0);
}

// Jobs that each end sooner than a tick is due still tick as time passes:
// forty jobs of 10 ms, a tick due every 50 ms, at least 400 ms in all.
TEST(ConcurrentUse, OrderedJobsTickThroughManyShortJobs) {
    int ticks = 0;
    TOrderedJobs::Run(
        40, 1, [](std::size_t) { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }, [](std::size_t) {},
        [&] { ++ticks; }, std::chrono::milliseconds(50));
    EXPECT_GE(ticks, 3);
}
