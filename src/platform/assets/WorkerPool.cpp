/*
 * Runs posted tasks on threads started one per post up to the limit, and answers those that never
 * ran as cancelled.
 */
#include "platform/assets/WorkerPool.h"

#include <algorithm>

namespace platform::assets::detail {

WorkerPool::WorkerPool(int threadCount) : threadCount_(std::max(1, threadCount)) {}

WorkerPool::~WorkerPool() {
    std::deque<Task> left;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        left.swap(queue_);
    }
    wake_.notify_all();
    for (auto& thread : threads_) thread.join();
    // Called after the join and without mutex_, so no worker runs beside them and they may take
    // locks of their own.
    for (auto& task : left) task(true);
}

void WorkerPool::Post(Task task) {
    bool refused = false;
    {
        std::lock_guard lock(mutex_);
        refused = stopping_;
        if (!refused) {
            queue_.push_back(std::move(task));
            if (threads_.size() < static_cast<std::size_t>(threadCount_)) threads_.emplace_back([this] { Run(); });
        }
    }
    // A post during destruction is answered as cancelled; the catalogue stops posting first.
    if (refused) task(true);
    wake_.notify_one();
}

void WorkerPool::Run() {
    while (true) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs unlocked, so other workers go on and the task may post more. It must not throw: an
        // exception leaving a thread ends the program.
        task(false);
    }
}

}  // namespace platform::assets::detail
