#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

// Tasks that the calling thread hands out and one helper thread runs with
// it: the helper runs the queued tasks from the oldest on while the caller
// goes on with its work, and in Finish the caller runs them from the newest
// on, so that the two meet; a helper that has run out of tasks waits until
// a few are queued. Every task has a key, its place in the order of the
// work (the first line of the text it converts); Finish reports the failure
// with the smallest key, so that the first error in that order wins
// whichever thread met it.
//
// Thread-safety: the members are called by one thread, the one that made
// the object. The helper starts with the object and has ended when it is
// destroyed, also during an exception; queued tasks that have not started
// then never run.
class TSharedTasks {
public:
    TSharedTasks();
    TSharedTasks(const TSharedTasks&) = delete;
    TSharedTasks& operator=(const TSharedTasks&) = delete;
    ~TSharedTasks();

    // Queues the task, which may run on either thread and may throw.
    void Add(std::int64_t key, std::function<void()> task);

    // Whether a task has thrown so far.
    bool Failed();

    // Runs the queued tasks with the helper until every task added has
    // ended, then rethrows the exception of the failed task with the
    // smallest key, if any.
    void Finish();

private:
    struct Task {
        std::int64_t key;
        std::function<void()> work;
    };

    // Runs the task outside the lock, keeping its failure; lock is held
    // before and after.
    void Run(Task task, std::unique_lock<std::mutex>& lock);
    void Help();

    // Guards every member below.
    std::mutex mutex;
    std::condition_variable queued;
    std::condition_variable ended;
    std::deque<Task> tasks;
    std::size_t running = 0;
    bool stopping = false;
    bool helperWaits = false;
    std::int64_t failedKey = 0;
    std::exception_ptr failure;
    std::thread helper;
};
