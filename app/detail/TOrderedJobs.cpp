/*
 * The workers and the calling thread share next, done and stop under one mutex. Each worker takes
 * the next job number, runs the job outside the lock, marks it done and notifies. The calling
 * thread waits for job 0, then job 1 and so on, delivering each in order and ticking at the
 * deadlines in between. When deliver or tick throws, stop is set and every thread is joined before
 * the exception passes on.
 */
#include "app/detail/TOrderedJobs.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

void TOrderedJobs::Run(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work,
                       const std::function<void(std::size_t)>& deliver, const std::function<void()>& tick,
                       std::chrono::milliseconds tickEvery) {
    std::mutex mutex;
    std::condition_variable finished;
    // Written and read only under the mutex, which also makes what work(job) stored visible to
    // deliver(job).
    std::vector<char> done(count, 0);
    std::size_t next = 0;
    bool stop = false;

    const auto worker = [&] {
        for (;;) {
            std::size_t job = 0;
            {
                const std::lock_guard<std::mutex> lock(mutex);
                if (stop || next == count) return;
                job = next++;
            }
            work(job);
            {
                const std::lock_guard<std::mutex> lock(mutex);
                done[job] = 1;
            }
            // One notify is enough: only the calling thread waits on finished.
            finished.notify_one();
        }
    };

    // A count of 0 still gives 1 here, but the start loop then adds no thread, and the inline loop
    // below runs no jobs.
    const std::size_t threadCount = std::max<std::size_t>(1, std::min<std::size_t>(threads, count));
    std::vector<std::thread> pool;
    const auto joinAll = [&pool] {
        for (std::thread& thread : pool)
            if (thread.joinable()) thread.join();
    };
    try {
        pool.reserve(threadCount);
        for (std::size_t i = 0; i < threadCount && i < count; ++i) {
            try {
                pool.emplace_back(worker);
            } catch (const std::system_error&) {
                break;  // the threads that started do the work
            }
        }
        if (pool.empty()) {
            // Not one thread could start: the jobs run here.
            for (std::size_t job = 0; job < count; ++job) {
                work(job);
                deliver(job);
            }
            return;
        }
        // A tick is due tickEvery after the last, also while jobs end
        // sooner than that one after the other.
        auto lastTick = std::chrono::steady_clock::now();
        for (std::size_t job = 0; job < count; ++job) {
            for (;;) {
                std::unique_lock<std::mutex> lock(mutex);
                // Wakes at the deadline, or once this job is done. Jobs ending out of order only
                // wake the caller, who checks its own job again.
                const bool ended = finished.wait_until(lock, lastTick + tickEvery, [&] { return done[job] != 0; });
                lock.unlock();
                // Checked after every wake, so a run of quick jobs still ticks once tickEvery has
                // passed.
                if (std::chrono::steady_clock::now() - lastTick >= tickEvery) {
                    tick();
                    lastTick = std::chrono::steady_clock::now();
                }
                if (ended) break;
            }
            deliver(job);
        }
    } catch (...) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        // The workers finish their current job and see stop at their next lock. Joining first
        // keeps the locals they reference alive, and a joinable std::thread would end the program
        // when destroyed.
        joinAll();
        throw;
    }
    joinAll();
}
