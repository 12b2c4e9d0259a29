#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::assets::detail {

struct Picture;
class DecodedAssets;
class WorkerPool;

// The pictures one load decodes, each posted to the worker pool as a job of its own. The load's
// thread goes on reading its record meanwhile and, at the end, decodes itself whatever no worker
// has started, then waits for the rest: the pictures of a record decode on every free worker at
// once, and no thread ever waits on a job that nobody runs.
class PictureBatch {
public:
    PictureBatch(DecodedAssets& decoded, WorkerPool& workers);
    ~PictureBatch();
    PictureBatch(const PictureBatch&) = delete;
    PictureBatch& operator=(const PictureBatch&) = delete;

    // Queues the decode. The caller keeps the picture alive until Finish has returned.
    void Add(Picture& picture);
    enum class Left { Decode, Drop };
    // Decodes (or, for Drop, skips) the pictures no worker has started and waits for those being
    // decoded. True when every picture added is decoded. Safe to call again.
    bool Finish(Left left);

private:
    enum class State { Queued, Running, Done };
    struct Job {
        Picture* picture;
        State state = State::Queued;
        bool failed = false;
    };
    // Shared with the posted jobs, which may run (and find nothing left to do) after the batch.
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<Job> jobs;
    };
    static void Run(Shared& shared, std::size_t index, DecodedAssets& decoded);

    DecodedAssets& decoded_;
    WorkerPool& workers_;
    std::shared_ptr<Shared> shared_;
};

}  // namespace platform::assets::detail
