#pragma once

#include <chrono>
#include <cstdint>

namespace platform {

// The one time source of the engine. Frame time, stopwatches, tweens and the headless audio
// position all read it, so a run on the manual clock is exact and repeatable.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the clock was made; never decreases.
    virtual double NowSeconds() const = 0;
    // Called by the frame loop at the start of every frame. The manual clock steps here.
    virtual void BeginFrame() {}
};

// Monotonic wall time.
class RealClock final : public Clock {
public:
    RealClock();
    double NowSeconds() const override;

private:
    std::chrono::steady_clock::time_point start_;
};

// Advances by a fixed step at the start of every frame. Time is frames × step, computed by
// multiplication so long runs do not accumulate rounding.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double stepSeconds) : stepSeconds_(stepSeconds) {}
    double NowSeconds() const override { return static_cast<double>(steps_) * stepSeconds_; }
    void BeginFrame() override { ++steps_; }
    // Moves time on without a frame (tests of stopwatches).
    void AdvanceSteps(std::int64_t steps) { steps_ += steps; }
    double StepSeconds() const { return stepSeconds_; }

private:
    double stepSeconds_;
    std::int64_t steps_ = 0;
};

// The clock the engine reads. Set by the engine when it starts; a real clock otherwise.
Clock& CurrentClock();
void SetCurrentClock(Clock* clock);

}  // namespace platform
