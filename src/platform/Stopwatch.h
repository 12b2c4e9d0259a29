#pragma once

#include <cstdint>

namespace platform {

// A monotonic stopwatch reading the engine clock, in whole milliseconds.
class Stopwatch {
public:
    Stopwatch() = default;
    static Stopwatch StartNew();

    void Start();
    void Stop();
    // Stops and sets the elapsed time to zero.
    void Reset();
    // Zero, then running.
    void Restart();
    // Reads `seconds` now, running on if it ran (a jump in what it measures).
    void SetElapsedSeconds(double seconds);

    bool IsRunning() const { return running_; }
    // Whole milliseconds, cut toward zero.
    std::int64_t ElapsedMilliseconds() const;
    double ElapsedSeconds() const;
    // What the stopwatch read (or will read, running on as it is now) at `clockSeconds` on the
    // engine clock: for an input event stamped a little before this frame.
    double ElapsedSecondsAt(double clockSeconds) const;
    std::int64_t ElapsedMillisecondsAt(double clockSeconds) const;
    // The engine-clock instant at which the stopwatch, running on as it is now, reads
    // `elapsedSeconds` (a stopped one: the instant it would if started now).
    double ClockSecondsWhenElapsed(double elapsedSeconds) const;

private:
    double accumulatedSeconds_ = 0.0;
    double startedAt_ = 0.0;
    bool running_ = false;
};

}  // namespace platform
