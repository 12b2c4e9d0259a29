#include "platform/audio/PlaybackClock.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform::audio {
namespace {

// The device's rate is measured over at least this much of its reports; a nearer anchor makes
// one late callback look like a faster device.
constexpr double kRateSpanSeconds = 1.0;
// Far outside any real device (SDL's disk driver, which paces itself by sleeping, runs up to
// 15 % fast); a rate beyond it comes from a break the snap did not catch.
constexpr double kMaxRateDeviation = 0.25;
// A gap between reports longer than this is a stall, not the rhythm of the callbacks.
constexpr double kMaxUsualGapSeconds = 0.1;

}  // namespace

double PlaybackClock::Segment::At(double seconds) const {
    // Before its start a segment runs back at its first rate: the recent past of the first
    // segment after a report reads as the line the clock was on.
    const double t = std::min(seconds, holdUntil);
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
    recentCount_ = recentNext_ = 0;
    rate_ = 1.0;
    snaps_ = 0;
}

void PlaybackClock::Report(double atSeconds, double ms, double nowSeconds) {
    if (hasReport_ && atSeconds <= lastAt_) return;
    nowSeconds = std::max(nowSeconds, atSeconds);
    const bool first = !hasReport_;
    double now = MsAt(nowSeconds);
    if (first) {
        anchorAt_ = atSeconds;
        anchorMs_ = ms;
    } else {
        // Standing since the last report was a guess that the device had stopped. When it has
        // played on all the while, only the game's frames came late: the clock goes on from
        // where it would have run, and the moments of the late frame read on that line.
        const double expected = (atSeconds - lastAt_) * rate_ * 1000.0;
        if (nowSeconds > current_.holdUntil && std::abs(ms - lastMs_ - expected) <= bounds_.snapAboveMs) {
            current_.holdUntil = nowSeconds;
            now = current_.At(nowSeconds);
        }
        lastGap_ = std::min(atSeconds - lastAt_, kMaxUsualGapSeconds);
    }
    hasReport_ = true;
    lastAt_ = atSeconds;
    lastMs_ = ms;

    // A break (a stall, a seek) is jumped to as soon as one report shows it.
    const bool snap = (first && first_ == FirstReport::Snap) ||
                      std::abs(ms + (nowSeconds - atSeconds) * rate_ * 1000.0 - now) > bounds_.snapAboveMs;
    if (snap) recentCount_ = recentNext_ = 0;  // reports from before a break say nothing of after it
    recent_[recentNext_] = {atSeconds, ms};
    recentNext_ = (recentNext_ + 1) % recent_.size();
    recentCount_ = std::min(recentCount_ + 1, recent_.size());
    // Anything smaller is met by the median of the last three reports, so one callback that
    // came early or late moves nothing.
    const double heardNow = RecentMedianAt(atSeconds);
    if (snap && !first) {
        ++snaps_;
        // Reports from before the break would measure the break as a rate.
        anchorAt_ = atSeconds;
        anchorMs_ = ms;
    } else if (!snap && atSeconds - anchorAt_ >= kRateSpanSeconds) {
        const double measured = (heardNow - anchorMs_) / ((atSeconds - anchorAt_) * 1000.0);
        rate_ = std::clamp(measured, 1.0 - kMaxRateDeviation, 1.0 + kMaxRateDeviation);
    }
    const double msPerSecond = rate_ * 1000.0;
    const double target = heardNow + (nowSeconds - atSeconds) * msPerSecond;
    const double difference = target - now;

    previous_ = current_;
    Segment next{nowSeconds, now, msPerSecond, nowSeconds, msPerSecond, 0.0};
    if (snap) {
        next.startMs = target;
    } else if (std::abs(difference) > bounds_.slewAboveMs) {
        // In proportion to the difference, so small ones are taken back gently, and never faster
        // than the ratio allows.
        const double ratio = std::min(bounds_.slewRatio, std::abs(difference) / (bounds_.catchUpSeconds * msPerSecond));
        const double slew = msPerSecond * ratio;
        next.slewRate = msPerSecond + (difference > 0 ? slew : -slew);
        next.slewUntil = nowSeconds + std::abs(difference) / slew;
    }
    // Never beyond the jump bound: a stalled device leaves the clock close enough to be met.
    next.holdUntil = atSeconds + std::min(lastGap_ + bounds_.holdAfterSeconds, bounds_.snapAboveMs / 1000.0);
    next.holdUntil = std::max(next.holdUntil, nowSeconds);
    current_ = next;
    // After a jump the report says better than the old line where the device was a moment
    // ago (a frame that came late had the clock standing): a press in that moment is read on it.
    if (snap) previous_ = next;
}

double PlaybackClock::RecentMedianAt(double seconds) const {
    std::array<double, 3> at{};
    for (std::size_t i = 0; i < recentCount_; ++i) {
        at[i] = recent_[i].ms + (seconds - recent_[i].atSeconds) * rate_ * 1000.0;
    }
    if (recentCount_ < recent_.size()) return at[recentCount_ - 1];  // filled in order since the break
    std::sort(at.begin(), at.end());
    return at[1];
}

double PlaybackClock::MsAt(double seconds) const {
    if (seconds < current_.startSeconds) return previous_.At(seconds);
    return current_.At(seconds);
}

}  // namespace platform::audio
