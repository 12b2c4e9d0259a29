#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform::audio {

// A clock that follows where an audio device has got to in playing a clip, from the device's
// reports ("at this instant the speaker played this far"), which come a few milliseconds apart
// and jitter with the callbacks. Between reports it runs on the engine clock at the rate the
// reports show (a device's clock is never quite the engine's). The reports are read as the
// median of the last three, so one callback early or late moves nothing. A difference of more
// than `slewAboveMs` is met smoothly: the clock runs faster or slower in proportion to it (taken
// back over `catchUpSeconds`, so a device 2 % off stays within 1 ms even before its rate is
// known), never by more than `slewRatio`, so notes never jump for jitter, drift or an underrun.
// A difference of more than `snapAboveMs` (a stall, a seek) is jumped to at once. With no
// report for a while the device has stopped playing and the clock stands, at most the jump
// bound past the last report; when a report then shows the device played on all along (the
// game's frame came late, not the sound), the clock goes on as if it had never stood.
//
// The bounds: 0.25 ms is far below what a player can see or feel; 33 ms, two frames at 60 fps,
// is beyond any callback jitter seen on a busy machine, so only a real break in the sound makes
// the clock jump. At most 10 % faster or slower runs well past any drift, takes back the 6 ms
// of a one-buffer underrun in about 0.1 s and 30 ms in 0.3 s, and at 60 fps moves a note by
// under 2 ms a frame more than it would have moved.
//
// Times are engine-clock seconds; positions are milliseconds of the clip. Not thread-safe: the
// frame loop owns it. Pure arithmetic, so a simulated device can drive it exactly.
class PlaybackClock {
public:
    struct Bounds {
        double slewAboveMs = 0.25;
        double snapAboveMs = 33.0;
        double slewRatio = 0.10;
        // A difference is taken back over this long, as far as the ratio allows.
        double catchUpSeconds = 0.05;
        // How long past the latest report (beyond the usual gap between reports, and never
        // beyond the jump bound) the clock runs on before it stands.
        double holdAfterSeconds = 0.030;
    };
    // What the first report after Restart does: a fresh start jumps to it; a resumption meets
    // it smoothly from where the clock stood, by the same bounds as any report.
    enum class FirstReport { Snap, Meet };

    PlaybackClock() = default;
    explicit PlaybackClock(Bounds bounds) : bounds_(bounds) {}

    // Forgets every report: from `seconds` on the clock stands at `ms` until the first report.
    void Restart(double seconds, double ms, FirstReport first);
    // A device report: at `atSeconds` the speaker played `ms` of the clip. Taken in at
    // `nowSeconds` (the present, not before `atSeconds`); a report not newer than the last
    // one taken in is ignored.
    void Report(double atSeconds, double ms, double nowSeconds);
    // The clock at `seconds`, which is the present or its recent past: before the latest
    // report was taken in, the clock reads as it ran then (after a jump, as the report says
    // the device ran then).
    double MsAt(double seconds) const;

    bool HasReport() const { return hasReport_; }
    // The device's rate against the engine clock, as the reports show it (1 until a second of
    // them has come in).
    double DeviceRate() const { return rate_; }
    // Jumps made since Restart.
    int Snaps() const { return snaps_; }
    const Bounds& GetBounds() const { return bounds_; }

private:
    // From `startSeconds` the clock reads `startMs`, runs at `slewRate` until `slewUntil`, then
    // at `rate`, and stands after `holdUntil`.
    struct Segment {
        double startSeconds = 0.0;
        double startMs = 0.0;
        double slewRate = 0.0;
        double slewUntil = 0.0;
        double rate = 0.0;
        double holdUntil = 0.0;
        double At(double seconds) const;
    };

    // The median of the recent reports, carried to `seconds` at the device's rate.
    double RecentMedianAt(double seconds) const;

    struct Heard {
        double atSeconds = 0.0;
        double ms = 0.0;
    };
    Bounds bounds_;
    std::array<Heard, 3> recent_{};
    std::size_t recentNext_ = 0;
    std::size_t recentCount_ = 0;
    Segment current_;
    Segment previous_;
    FirstReport first_ = FirstReport::Snap;
    bool hasReport_ = false;
    double lastAt_ = 0.0;
    double lastMs_ = 0.0;
    double lastGap_ = 0.0;
    double anchorAt_ = 0.0;  // the report the device's rate is measured from
    double anchorMs_ = 0.0;
    double rate_ = 1.0;
    int snaps_ = 0;
};

}  // namespace platform::audio
