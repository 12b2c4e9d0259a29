/*
 * Paces a loop by moving a deadline one period per call and sleeping until it, in one go or in
 * slices with a callback between them. Setting a rate also restarts the schedule, and a zero
 * period turns waiting off.
 */
#include "platform/render/FramePacer.h"

#include <algorithm>
#include <thread>

namespace platform::render {

FramePacer::FramePacer(double targetFps, Timing timing, int maxLagFrames)
    : timing_(std::move(timing)), maxLagFrames_(maxLagFrames) {
    if (!timing_.now) {
        timing_.now = [] { return Clock::now(); };
    }
    if (!timing_.sleepUntil) {
        timing_.sleepUntil = [](Clock::time_point until) { std::this_thread::sleep_until(until); };
    }
    // Must follow the defaults above, because it reads the clock through Reset.
    SetTargetFps(targetFps);
}

void FramePacer::SetTargetFps(double targetFps) {
    targetFps_ = targetFps;
    period_ = targetFps > 0.0
                  ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / targetFps))
                  : Clock::duration::zero();
    Reset();
}

void FramePacer::Reset() { deadline_ = timing_.now(); }

void FramePacer::WaitForNextFrame() { WaitForNextFrame(0.0, {}); }

void FramePacer::WaitForNextFrame(double sliceSeconds, const std::function<void()>& betweenSlices) {
    if (period_ <= Clock::duration::zero()) {
        if (betweenSlices) betweenSlices();
        return;
    }
    deadline_ += period_;
    Clock::time_point now = timing_.now();
    // With a 20 ms period, a limit of 3 and a new deadline of 120 ms, a frame ending at 180 ms
    // still catches up; one ending at 181 ms restarts the schedule.
    if (now > deadline_ + period_ * maxLagFrames_) {
        deadline_ = now;
        ++resyncs_;
        if (betweenSlices) betweenSlices();
        return;
    }
    if (!betweenSlices || sliceSeconds <= 0.0) {
        if (now < deadline_) timing_.sleepUntil(deadline_);
        return;
    }
    const auto slice = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(sliceSeconds));
    do {
        betweenSlices();
        now = timing_.now();
        if (now >= deadline_) break;
        // The last slice is cut short so the sleep does not aim past the deadline.
        timing_.sleepUntil(std::min(now + slice, deadline_));
    } while (timing_.now() < deadline_);
}

}  // namespace platform::render
