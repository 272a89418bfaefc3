#include "engine/base/main_thread_queue.h"

namespace eng {

MainThreadQueue& MainThreadQueue::instance() { return ServiceSlot<MainThreadQueue>::get(); }

void MainThreadQueue::post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

void MainThreadQueue::drain() {
    // Swapping under the lock and running outside it lets a task call post() without deadlocking.
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(tasks_);
    }
    for (auto& task : batch) task();
}

size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

// The tasks go after the lock is let go: what they hold may post as it goes.
void MainThreadQueue::clear() {
    std::vector<std::function<void()>> dropped;
    std::lock_guard lock(mutex_);
    dropped.swap(tasks_);
}

void MainThreadQueue::runOnMainThread(std::function<void()> task) {
    if (isMainThread())
        task();
    else
        post(std::move(task));
}

}  // namespace eng
