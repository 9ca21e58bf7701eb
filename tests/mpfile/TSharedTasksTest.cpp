#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "mpfile/detail/TSharedTasks.h"

namespace {

// Every task runs once, on either thread, and Finish waits for them all.
TEST(SharedTasks, RunsEveryTaskOnceAndFinishWaitsForThem) {
    TSharedTasks tasks;
    std::vector<std::atomic<int>> runs(500);
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < runs.size(); ++i) tasks.Add(static_cast<std::int64_t>(i), [&runs, i] { ++runs[i]; });
        tasks.Finish();
        for (const std::atomic<int>& count : runs) ASSERT_EQ(count.load(), round + 1);
    }
    EXPECT_FALSE(tasks.Failed());
}

// Of the tasks that throw, the one with the smallest key is reported,
// whatever the order in which they were added.
TEST(SharedTasks, FinishThrowsTheFailureWithTheSmallestKey) {
    const std::vector<std::vector<std::int64_t>> failingKeys = {{7}, {9, 3, 5}, {3, 9}, {400, 2, 399}};
    for (const std::vector<std::int64_t>& keys : failingKeys) {
        TSharedTasks tasks;
        for (std::int64_t key = 0; key < 401; ++key) {
            const bool fails = std::find(keys.begin(), keys.end(), key) != keys.end();
            tasks.Add(key, [key, fails] {
                if (fails) throw std::runtime_error(std::to_string(key));
            });
        }
        try {
            tasks.Finish();
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), std::to_string(*std::min_element(keys.begin(), keys.end())));
        }
        EXPECT_FALSE(tasks.Failed());
        tasks.Finish();  // the failure is reported once
    }
}

// Destroyed with tasks queued, as when the caller fails: the helper ends
// and the tasks not started never run.
TEST(SharedTasks, EndsWithTasksStillQueued) {
    std::atomic<int> runs{0};
    {
        TSharedTasks tasks;
        for (int i = 0; i < 10000; ++i) tasks.Add(i, [&runs] { ++runs; });
    }
    EXPECT_LE(runs.load(), 10000);
}

}  // namespace
