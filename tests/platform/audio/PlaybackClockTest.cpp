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
        {"an underrun of 10 ms", -10, 0, 0, 0.15, 2.5},
        {"20 ms ahead", 20, 0.5, 0, 0.25, 2.5},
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
    for (int i = 0; i <= 100; ++i) clock.Report(i * 0.005, i * 5.0, i * 0.005);
    // One report 20 ms ahead: the median of the last three leaves it alone.
    clock.Report(0.505, 525.0, 0.51);
    EXPECT_NEAR(clock.MsAt(0.515) - clock.MsAt(0.51), 5.0, 1e-9);
    const double before = clock.MsAt(0.512);
    // A second one: the device did move on. The clock starts to run faster from the instant
    // it takes the report in; what it read before then stands.
    clock.Report(0.510, 530.0, 0.515);
    EXPECT_DOUBLE_EQ(clock.MsAt(0.512), before);
    EXPECT_NEAR(clock.MsAt(0.515), 515.0, 1e-9);
    EXPECT_NEAR(clock.MsAt(0.525) - clock.MsAt(0.515), 11.0, 1e-6) << "10 % faster to meet the reports";
}

TEST(PlaybackClock, AFrameThatComesLateIsNotTakenForAStalledDevice) {
    // The device plays on; the game's frames stop for 80 ms. The clock stands in between (it
    // cannot tell), but the first report after shows the device went on, and the clock is on
    // its line at once, the moments of the hitch included.
    PlaybackClock clock;
    clock.Restart(0, 0, PlaybackClock::FirstReport::Snap);
    auto heard = [](double at) { return at * 1000; };
    FeedFrames(clock, 0, 2, heard, [](double) { return 0.0; });
    const double resume = 2 + 0.08;
    const double at = std::floor(resume / kCallback) * kCallback;
    clock.Report(at, heard(at), resume);
    EXPECT_EQ(clock.Snaps(), 0);
    EXPECT_NEAR(clock.MsAt(resume), heard(resume), 1.0);
    EXPECT_NEAR(clock.MsAt(2.05), heard(2.05), 1.0) << "a press in the hitch";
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
