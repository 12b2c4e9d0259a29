#include "platform/audio/PlaybackClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using platform::audio::PlaybackClock;

constexpr double kFrame = 1.0 / 60;
constexpr double kCallback = 256.0 / 44100;

struct RunResult {
    double biggestStepMs = 0;  // the largest difference from a steady frame's advance
    double worstFromMs = 0;    // the largest distance from `heard` from `settledFrom` on
};

// Feeds one report a frame, as the frame loop does: the latest callback before the frame, its
// position `heard(at)` plus `noise(at)`.
template <class Heard, class Noise>
RunResult FeedFrames(PlaybackClock& clock, double from, double to, Heard heard, Noise noise, double settledFrom = 1e9) {
    RunResult result;
    double before = clock.MsAt(from);
    for (double now = from; now < to; now += kFrame) {
        const double at = std::floor(now / kCallback) * kCallback;
        clock.Report(at, heard(at) + noise(at), now);
        const double reading = clock.MsAt(now);
        if (now > from) result.biggestStepMs = std::max(result.biggestStepMs, std::abs(reading - before - kFrame * 1000));
        if (now >= settledFrom) result.worstFromMs = std::max(result.worstFromMs, std::abs(reading - heard(now)));
        before = reading;
    }
    return result;
}

TEST(PlaybackClock, JitterIsLeftAloneADifferenceIsMetSmoothlyABreakAtOnce) {
    struct Case {
        std::string name;
        double stepMs;        // the reports move by this much at 1 s
        double jitterMs;      // and wobble by up to this much
        int snaps;            // jumps expected
        double settleSeconds;  // after the step, within 2 ms of the reports by then
        double biggestStepMs;  // the largest difference from a steady frame's advance
    };
    const Case cases[] = {
        {"jitter only", 0, 0.8, 0, 0, 0.9},
        {"an underrun of 10 ms", -10, 0, 0, 0.25, 1.5},
        {"20 ms ahead", 20, 0.5, 0, 0.45, 1.5},
        {"a seek of 400 ms", 400, 0, 1, kFrame, 401.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaybackClock clock;
        clock.Restart(0, 0, PlaybackClock::FirstReport::Snap);
        auto truth = [&](double at) { return at * 1000 + (at >= 1.0 ? c.stepMs : 0); };
        auto noise = [&](double at) { return c.jitterMs * std::sin(at * 977.0); };
        const RunResult run = FeedFrames(clock, 0, 3, truth, noise, 1.0 + c.settleSeconds + kFrame);
        EXPECT_EQ(clock.Snaps(), c.snaps);
        EXPECT_LE(run.biggestStepMs, c.biggestStepMs + 0.01);
        // Steady again.
        EXPECT_LE(run.worstFromMs, 2.0);
    }
}

TEST(PlaybackClock, FollowsADeviceRateAndStandsWhenItStops) {
    for (const double rate : {0.98, 1.02}) {
        SCOPED_TRACE(rate);
        PlaybackClock clock;
        clock.Restart(0, 0, PlaybackClock::FirstReport::Snap);
        const RunResult run = FeedFrames(clock, 0, 10, [&](double at) { return at * 1000 * rate; }, [](double) { return 0.0; }, 0.1);
        EXPECT_LE(run.worstFromMs, 2.0);
        EXPECT_NEAR(clock.DeviceRate(), rate, 1e-6);
        // Between reports it runs at the device's rate, not the engine clock's.
        const double last = std::floor((10 - kFrame) / kCallback) * kCallback;
        const double now = clock.MsAt(10);
        EXPECT_NEAR(clock.MsAt(10.01) - now, 10 * rate, 0.05);
        // No more reports: it stands, never more than the jump bound past the last one.
        EXPECT_DOUBLE_EQ(clock.MsAt(11), clock.MsAt(12));
        EXPECT_LE(clock.MsAt(12) - last * 1000 * rate, clock.GetBounds().snapAboveMs + 2.0);
    }
}

TEST(PlaybackClock, TheRecentPastReadsAsTheClockRanThen) {
    PlaybackClock clock;
    clock.Restart(0, 0, PlaybackClock::FirstReport::Snap);
    clock.Report(0.0, 0.0, 0.0);
    clock.Report(0.5, 500.0, 0.5);
    const double before = clock.MsAt(0.51);
    // A report 20 ms off, taken in at 0.52: the clock starts to slew from there; what it read
    // at 0.51 stands, and 0.52 reads the same on either side.
    clock.Report(0.515, 535.0, 0.52);
    EXPECT_DOUBLE_EQ(clock.MsAt(0.51), before);
    EXPECT_NEAR(clock.MsAt(0.52), 520.0, 1e-9);
    EXPECT_GT(clock.MsAt(0.53) - clock.MsAt(0.52), 10.0) << "it runs faster to meet the reports";
    EXPECT_LT(clock.MsAt(0.53) - clock.MsAt(0.52), 10.6);
}

TEST(PlaybackClock, AResumptionMeetsTheDeviceFromWhereItStood) {
    PlaybackClock clock;
    clock.Restart(5.0, 1234.0, PlaybackClock::FirstReport::Meet);
    EXPECT_DOUBLE_EQ(clock.MsAt(5.2), 1234.0) << "stands until the device reports";
    clock.Report(5.25, 1240.0, 5.25);  // 6 ms on: met smoothly, no jump
    EXPECT_DOUBLE_EQ(clock.MsAt(5.25), 1234.0);
    EXPECT_EQ(clock.Snaps(), 0);
    clock.Restart(5.0, 1234.0, PlaybackClock::FirstReport::Snap);
    clock.Report(5.25, 1240.0, 5.25);
    EXPECT_DOUBLE_EQ(clock.MsAt(5.25), 1240.0) << "a fresh start jumps to the first report";
}

}  // namespace
