#pragma once

#include <cstdint>

#include "platform/Stopwatch.h"
#include "platform/audio/PlaybackClock.h"

namespace platform {
class AudioSource;
}

namespace gameplay {

// The song clock: milliseconds of the song the player hears. It stands at zero until the music
// starts, runs with it, stands while the stage is paused and reads zero for good after death.
//
// Where the sound plays on a device that tells when it played what (the real clock with an
// audio device), the clock follows the music's position at the speaker: the device's reports,
// interpolated on the engine clock and corrected smoothly, or at once after a break in the
// sound (platform::audio::PlaybackClock). So notes stay on the music however the device's clock
// drifts or stalls. Without such a device (headless runs, tests on the manual clock) it is a
// stopwatch on the engine clock, exact to the frame.
//
// At a music rate the device clock follows the same reports in real time (their song position
// divided by the rate, so its bounds stay those of real time) and reads them back times the
// rate; the stopwatch runs times the rate.
class SongClock {
public:
    enum class Source { FrameClock, AudioDevice };

    // Stopped at zero.
    void Reset();
    // From zero, in the step that starts the music; the source is chosen here. `rate` is how
    // fast the music plays (its tempo): the clock runs that many song milliseconds a second,
    // so it reads the music's own position on the device and on the frame clock alike.
    void Start(const platform::AudioSource* music, double rate = 1.0);
    double Rate() const { return rate_; }
    // Stands at its reading, and runs on from it; Resume does nothing after anything but Hold.
    void Hold();
    void Resume();
    bool IsRunning() const { return running_; }
    // Reads `ms` from now on, running or held as it was: the music was just moved there.
    void SeekTo(double ms);
    // Runs at `rate` from now on, reading on from where it stands (practice changes it).
    void SetRate(double rate);

    // The clock at `seconds` on the engine clock: now or the recent past of this frame. Whole
    // milliseconds on the frame clock; to the fraction on the device.
    double MsAt(double seconds) const;
    double Ms() const;
    // The engine-clock instant at which the clock reads (or read) `ms`, running on as it runs
    // now: where simulate stamps a scripted press of that song time.
    double SecondsWhenMs(double ms) const;
    // Whole milliseconds, cut toward zero, as events and reports show it.
    std::int64_t ElapsedMilliseconds() const;

    Source GetSource() const { return source_; }
    // The device clock's state, for the log and tests.
    const platform::audio::PlaybackClock& Playback() const { return playback_; }

private:
    void TakeReport(double nowSeconds) const;

    platform::Stopwatch stopwatch_;
    mutable platform::audio::PlaybackClock playback_;
    const platform::AudioSource* music_ = nullptr;
    Source source_ = Source::FrameClock;
    bool running_ = false;
    bool held_ = false;  // stood by Hold, so Resume runs it on
    double heldMs_ = 0.0;
    double rate_ = 1.0;
    mutable std::uint64_t lastCallback_ = 0;
};

}  // namespace gameplay
