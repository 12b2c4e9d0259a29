#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::assets::detail {

// A few threads that run posted work in order of posting. Threads start with the first post, so
// a pool that is never used costs nothing. Idle threads sleep on a condition variable.
class WorkerPool {
public:
    // Each task is called once: with false on a worker, or with true (cancelled) on the thread
    // that destroys the pool when it never got to run.
    using Task = std::function<void(bool cancelled)>;

    explicit WorkerPool(int threadCount);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void Post(Task task);
    int ThreadCount() const { return threadCount_; }

private:
    void Run();

    int threadCount_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> queue_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

}  // namespace platform::assets::detail
