#include "mpfile/detail/TSharedTasks.h"

TSharedTasks::TSharedTasks() : helper([this] { Help(); }) {}

TSharedTasks::~TSharedTasks() {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    queued.notify_one();
    helper.join();
}

namespace {

// A waiting helper is woken once this many tasks are queued (or the caller
// finishes), so that it does not wake and wait again for every task while
// it keeps pace with the caller.
constexpr std::size_t kWakeAt = 8;

}  // namespace

void TSharedTasks::Add(std::int64_t key, std::function<void()> task) {
    std::unique_lock<std::mutex> lock(mutex);
    tasks.push_back({key, std::move(task)});
    const bool wake = helperWaits && tasks.size() >= kWakeAt;
    lock.unlock();
    if (wake) queued.notify_one();
}

bool TSharedTasks::Failed() {
    const std::lock_guard<std::mutex> lock(mutex);
    return failure != nullptr;
}

void TSharedTasks::Finish() {
    std::unique_lock<std::mutex> lock(mutex);
    if (helperWaits && tasks.size() > 1) queued.notify_one();
    while (!tasks.empty()) {
        Task newest = std::move(tasks.back());
        tasks.pop_back();
        Run(std::move(newest), lock);
    }
    ended.wait(lock, [this] { return running == 0; });
    if (failure != nullptr) std::rethrow_exception(std::exchange(failure, nullptr));
}

void TSharedTasks::Run(Task task, std::unique_lock<std::mutex>& lock) {
    ++running;
    lock.unlock();
    std::exception_ptr thrown;
    try {
        task.work();
    } catch (...) {
        thrown = std::current_exception();
    }
    task.work = nullptr;  // what the task holds is released outside the lock
    lock.lock();
    --running;
    if (thrown != nullptr && (failure == nullptr || task.key < failedKey)) {
        failure = thrown;
        failedKey = task.key;
    }
}

void TSharedTasks::Help() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        helperWaits = true;
        queued.wait(lock, [this] { return stopping || !tasks.empty(); });
        helperWaits = false;
        if (stopping) return;
        Task oldest = std::move(tasks.front());
        tasks.pop_front();
        Run(std::move(oldest), lock);
        if (running == 0 && tasks.empty()) ended.notify_one();
    }
}
