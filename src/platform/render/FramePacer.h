#pragma once

#include <chrono>
#include <functional>

namespace platform::render {

// Holds the frame loop to a target rate by sleeping until each frame's deadline on a monotonic
// clock. Vsync alone cannot do it: under Xvfb presenting blocks for its own interval, under the
// dummy driver not at all, and a blocked present reads no input. Deadlines follow a fixed schedule, so a frame that ran long is made up by the
// next one sleeping less; after falling more than `maxLagFrames` behind the schedule restarts from
// now instead of rushing through the missed frames.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // The clock and the sleep, replaceable so tests can drive the pacer without waiting; an empty
    // one means the steady clock and a real sleep.
    struct Timing {
        std::function<Clock::time_point()> now;
        std::function<void(Clock::time_point)> sleepUntil;
    };

    // A target of 0 or less does not pace at all.
    explicit FramePacer(double targetFps) : FramePacer(targetFps, Timing{}) {}
    FramePacer(double targetFps, Timing timing, int maxLagFrames = 3);

    void SetTargetFps(double targetFps);
    double TargetFps() const { return targetFps_; }

    // Last thing in a frame, after presenting: returns at the next frame's start.
    void WaitForNextFrame();
    // The same wait in slices of `sliceSeconds`, calling `betweenSlices` before each (and once
    // when there is no wait): how a song reads input about every millisecond between frames.
    void WaitForNextFrame(double sliceSeconds, const std::function<void()>& betweenSlices);
    // Starts the schedule afresh from now (after a load, a pause of the app).
    void Reset();

    // How many times the schedule restarted because the loop fell behind.
    int Resyncs() const { return resyncs_; }

private:
    Timing timing_;
    double targetFps_ = 0.0;
    Clock::duration period_{};
    int maxLagFrames_ = 3;
    Clock::time_point deadline_;
    int resyncs_ = 0;
};

}  // namespace platform::render
