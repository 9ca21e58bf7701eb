#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

// Internal to the library: not installed.
// Runs numbered jobs on a number of threads and hands their completion to
// the calling thread in job order. Static members only.
class TOrderedJobs {
public:
    TOrderedJobs() = delete;

    // Calls work(i) for every i from 0 to count - 1 on min(threads, count)
    // threads (at least one), each i once, in rising order of start. In the
    // calling thread, calls deliver(i) for every i in ascending order as
    // soon as work(0) to work(i) have returned, and tick() at least every
    // tickEvery while it waits. work must not throw; what work(i) stores
    // for job i alone is visible to deliver(i). When deliver or tick
    // throws, no further job starts, the running ones end and the exception
    // passes on. Every thread started has ended when Run returns. Threads
    // that cannot start leave their jobs to those that did, or to the
    // calling thread when none did.
    static void Run(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work,
                    const std::function<void(std::size_t)>& deliver, const std::function<void()>& tick,
                    std::chrono::milliseconds tickEvery);
};
