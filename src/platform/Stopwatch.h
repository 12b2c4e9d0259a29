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

    bool IsRunning() const { return running_; }
    // Whole milliseconds, cut toward zero.
    std::int64_t ElapsedMilliseconds() const;
    double ElapsedSeconds() const;

private:
    double accumulatedSeconds_ = 0.0;
    double startedAt_ = 0.0;
    bool running_ = false;
};

}  // namespace platform
