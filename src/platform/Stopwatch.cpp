/*
 * Measures elapsed time on the current platform clock. Finished spans are summed in
 * accumulatedSeconds_, while a running span is only its start time, startedAt_, and is added when
 * read. The At variants take a clock reading from the caller.
 */
#include "platform/Stopwatch.h"

#include <cmath>

#include "platform/Clock.h"

namespace platform {

Stopwatch Stopwatch::StartNew() {
    Stopwatch watch;
    watch.Start();
    return watch;
}

void Stopwatch::Start() {
    // Starting again must not move startedAt_, or the span so far would be lost.
    if (running_) return;
    startedAt_ = CurrentClock().NowSeconds();
    running_ = true;
}

void Stopwatch::Stop() {
    if (!running_) return;
    accumulatedSeconds_ += CurrentClock().NowSeconds() - startedAt_;
    running_ = false;
}

void Stopwatch::Reset() {
    accumulatedSeconds_ = 0.0;
    running_ = false;
}

void Stopwatch::Restart() {
    accumulatedSeconds_ = 0.0;
    running_ = false;
    Start();
}

void Stopwatch::SetElapsedSeconds(double seconds) {
    accumulatedSeconds_ = seconds;
    // The running span begins anew, otherwise its time so far would count on top of the value set.
    if (running_) startedAt_ = CurrentClock().NowSeconds();
}

double Stopwatch::ElapsedSeconds() const { return ElapsedSecondsAt(CurrentClock().NowSeconds()); }

std::int64_t Stopwatch::ElapsedMilliseconds() const { return ElapsedMillisecondsAt(CurrentClock().NowSeconds()); }

double Stopwatch::ElapsedSecondsAt(double clockSeconds) const {
    double seconds = accumulatedSeconds_;
    if (running_) seconds += clockSeconds - startedAt_;
    return seconds;
}

std::int64_t Stopwatch::ElapsedMillisecondsAt(double clockSeconds) const {
    // A hair of tolerance so 1/60 s steps that land exactly on a millisecond read as it.
    return static_cast<std::int64_t>(std::floor(ElapsedSecondsAt(clockSeconds) * 1000.0 + 1e-6));
}

// Inverse of ElapsedSecondsAt: with 2 s accumulated and a start at 10, 5 s is reached at 10 + (5 -
// 2) = 13. A stopped watch is reckoned as if started now.
double Stopwatch::ClockSecondsWhenElapsed(double elapsedSeconds) const {
    const double origin = running_ ? startedAt_ : CurrentClock().NowSeconds();
    return origin + (elapsedSeconds - accumulatedSeconds_);
}

}  // namespace platform
