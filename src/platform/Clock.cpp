/*
 * Measures time from a steady clock's construction and hands out the current clock, or a shared
 * real one while none is set.
 */
#include "platform/Clock.h"

namespace platform {

RealClock::RealClock() : start_(std::chrono::steady_clock::now()) {}

double RealClock::NowSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

namespace {
Clock* g_clock = nullptr;
}

Clock& CurrentClock() {
    static RealClock fallback;
    return g_clock ? *g_clock : fallback;
}

// The pointer is kept without ownership, so the clock must outlive its use here; null brings the
// fallback back.
void SetCurrentClock(Clock* clock) { g_clock = clock; }

}  // namespace platform
