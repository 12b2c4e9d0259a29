#include "platform/audio/PlaybackClock.h"

#include <algorithm>
#include <cmath>

namespace platform::audio {
namespace {

// The device's rate is measured over at least this much of its reports; a nearer anchor makes
// one late callback look like a faster device.
constexpr double kRateSpanSeconds = 1.0;
// Far outside any real device; a rate beyond it comes from a break the snap did not catch.
constexpr double kMaxRateDeviation = 0.1;
// A gap between reports longer than this is a stall, not the rhythm of the callbacks.
constexpr double kMaxUsualGapSeconds = 0.1;

}  // namespace

double PlaybackClock::Segment::At(double seconds) const {
    const double t = std::min(std::max(seconds, startSeconds), holdUntil);
    if (t <= slewUntil) return startMs + (t - startSeconds) * slewRate;
    return startMs + (slewUntil - startSeconds) * slewRate + (t - slewUntil) * rate;
}

void PlaybackClock::Restart(double seconds, double ms, FirstReport first) {
    current_ = Segment{seconds, ms, 0.0, seconds, 0.0, seconds};
    previous_ = current_;
    first_ = first;
    hasReport_ = false;
    lastAt_ = 0.0;
    lastGap_ = 0.0;
    rate_ = 1.0;
    snaps_ = 0;
}

void PlaybackClock::Report(double atSeconds, double ms, double nowSeconds) {
    if (hasReport_ && atSeconds <= lastAt_) return;
    nowSeconds = std::max(nowSeconds, atSeconds);
    const bool first = !hasReport_;
    if (first) {
        anchorAt_ = atSeconds;
        anchorMs_ = ms;
    } else {
        lastGap_ = std::min(atSeconds - lastAt_, kMaxUsualGapSeconds);
    }
    hasReport_ = true;
    lastAt_ = atSeconds;

    const double now = MsAt(nowSeconds);
    const bool snap = (first && first_ == FirstReport::Snap) ||
                      std::abs(ms + (nowSeconds - atSeconds) * rate_ * 1000.0 - now) > bounds_.snapAboveMs;
    if (snap && !first) {
        ++snaps_;
        // Reports from before the break would measure the break as a rate.
        anchorAt_ = atSeconds;
        anchorMs_ = ms;
    } else if (!snap && atSeconds - anchorAt_ >= kRateSpanSeconds) {
        const double measured = (ms - anchorMs_) / ((atSeconds - anchorAt_) * 1000.0);
        rate_ = std::clamp(measured, 1.0 - kMaxRateDeviation, 1.0 + kMaxRateDeviation);
    }
    const double msPerSecond = rate_ * 1000.0;
    const double target = ms + (nowSeconds - atSeconds) * msPerSecond;
    const double difference = target - now;

    previous_ = current_;
    Segment next{nowSeconds, now, msPerSecond, nowSeconds, msPerSecond, 0.0};
    if (snap) {
        next.startMs = target;
    } else if (std::abs(difference) > bounds_.slewAboveMs) {
        const double slew = msPerSecond * bounds_.slewRatio;
        next.slewRate = msPerSecond + (difference > 0 ? slew : -slew);
        next.slewUntil = nowSeconds + std::abs(difference) / slew;
    }
    // Never beyond the jump bound: a stalled device leaves the clock close enough to be met.
    next.holdUntil = atSeconds + std::min(lastGap_ + bounds_.holdAfterSeconds, bounds_.snapAboveMs / 1000.0);
    next.holdUntil = std::max(next.holdUntil, nowSeconds);
    current_ = next;
}

double PlaybackClock::MsAt(double seconds) const {
    if (seconds < current_.startSeconds) return previous_.At(seconds);
    return current_.At(seconds);
}

}  // namespace platform::audio
