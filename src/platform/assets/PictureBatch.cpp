#include "platform/assets/PictureBatch.h"

#include "platform/assets/DecodedAssets.h"
#include "platform/assets/WorkerPool.h"

namespace platform::assets::detail {

PictureBatch::PictureBatch(DecodedAssets& decoded, WorkerPool& workers)
    : decoded_(decoded), workers_(workers), shared_(std::make_shared<Shared>()) {}

PictureBatch::~PictureBatch() { Finish(Left::Drop); }

void PictureBatch::Add(Picture& picture) {
    std::size_t index = 0;
    {
        std::lock_guard lock(shared_->mutex);
        index = shared_->jobs.size();
        shared_->jobs.push_back(Job{&picture});
    }
    // The job holds the shared list, never the picture: once Finish has passed a job it only
    // finds it done, so a picture (and its texture) is never let go of on a worker by a job.
    workers_.Post([shared = shared_, index, decoded = &decoded_](bool cancelled) {
        if (!cancelled) Run(*shared, index, *decoded);
    });
}

void PictureBatch::Run(Shared& shared, std::size_t index, DecodedAssets& decoded) {
    Picture* picture = nullptr;
    {
        std::lock_guard lock(shared.mutex);
        Job& job = shared.jobs[index];
        if (job.state != State::Queued) return;
        job.state = State::Running;
        picture = job.picture;
    }
    bool failed = false;
    try {
        decoded.Decode(*picture);
    } catch (const std::exception&) {
        // The load decodes it again in the loader's order to say where it is used.
        failed = true;
    }
    std::lock_guard lock(shared.mutex);
    Job& job = shared.jobs[index];
    job.state = State::Done;
    job.failed = failed;
    shared.changed.notify_all();
}

bool PictureBatch::Finish(Left left) {
    // From the back: the workers take jobs from the front.
    for (std::size_t index = [&] {
             std::lock_guard lock(shared_->mutex);
             return shared_->jobs.size();
         }();
         index-- > 0;) {
        if (left == Left::Decode) {
            Run(*shared_, index, decoded_);
            continue;
        }
        std::lock_guard lock(shared_->mutex);
        Job& job = shared_->jobs[index];
        if (job.state == State::Queued) {
            job.state = State::Done;
            job.failed = true;
        }
    }
    std::unique_lock lock(shared_->mutex);
    shared_->changed.wait(lock, [this] {
        for (const Job& job : shared_->jobs) {
            if (job.state != State::Done) return false;
        }
        return true;
    });
    for (const Job& job : shared_->jobs) {
        if (job.failed) return false;
    }
    return true;
}

}  // namespace platform::assets::detail
