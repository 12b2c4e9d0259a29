#include "gameplay/SongClock.h"

#include <algorithm>
#include <cmath>

#include "platform/Clock.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/AudioSource.h"

namespace gameplay {
namespace {

double Now() { return platform::CurrentClock().NowSeconds(); }

}  // namespace

void SongClock::Reset() {
    stopwatch_.Reset();
    running_ = false;
    held_ = false;
    heldMs_ = 0.0;
    music_ = nullptr;
}

void SongClock::Start(const platform::AudioSource* music, double rate) {
    music_ = music;
    rate_ = rate > 0.0 ? rate : 1.0;
    source_ = music && music->TellsHeardPosition() ? Source::AudioDevice : Source::FrameClock;
    heldMs_ = 0.0;
    lastCallback_ = 0;
    running_ = true;
    held_ = false;
    if (source_ == Source::AudioDevice) {
        playback_.Restart(Now(), 0.0, platform::audio::PlaybackClock::FirstReport::Snap);
    } else {
        stopwatch_.Restart();
    }
}

void SongClock::Hold() {
    if (!running_) return;
    if (source_ == Source::AudioDevice) {
        heldMs_ = Ms();
    } else {
        stopwatch_.Stop();
    }
    running_ = false;
    held_ = true;
}

void SongClock::Resume() {
    if (!held_) return;
    held_ = false;
    running_ = true;
    if (source_ == Source::AudioDevice) {
        // Reports from before the pause would read as a jump: the clock meets the device again
        // from where it stood.
        playback_.Restart(Now(), heldMs_ / rate_, platform::audio::PlaybackClock::FirstReport::Meet);
    } else {
        stopwatch_.Start();
    }
}

void SongClock::SeekTo(double ms) {
    if (source_ == Source::FrameClock) {
        stopwatch_.SetElapsedSeconds(ms / 1000.0 / rate_);
        return;
    }
    heldMs_ = ms;
    if (!running_) return;
    playback_.Restart(Now(), ms / rate_, platform::audio::PlaybackClock::FirstReport::Snap);
    // The latest report is of sound mixed before the move: it would pull the clock back.
    if (music_) {
        if (const auto heard = music_->HeardPosition()) lastCallback_ = heard->callback;
    }
}

void SongClock::SetRate(double rate) {
    if (!(rate > 0.0) || rate == rate_) return;
    const double ms = running_ ? Ms() : source_ == Source::FrameClock ? std::floor(stopwatch_.ElapsedSeconds() * 1000.0 * rate_ + 1e-6) : heldMs_;
    rate_ = rate;
    SeekTo(ms);
}

void SongClock::TakeReport(double nowSeconds) const {
    if (!music_) return;
    const auto heard = music_->HeardPosition();
    if (!heard || heard->callback == lastCallback_) return;
    lastCallback_ = heard->callback;
    playback_.Report(heard->atSeconds, heard->frames * 1000.0 / platform::audio::kMixerSampleRate / rate_, nowSeconds);
}

double SongClock::MsAt(double seconds) const {
    if (source_ == Source::FrameClock) {
        double elapsed = stopwatch_.ElapsedSeconds();
        if (stopwatch_.IsRunning()) elapsed -= Now() - seconds;
        // The stopwatch's own rounding, so a frame on an exact millisecond reads as it.
        return std::floor(elapsed * 1000.0 * rate_ + 1e-6);
    }
    if (!running_) return heldMs_;
    TakeReport(Now());
    // Until the music's start reaches the speaker the song has not begun.
    return std::max(0.0, playback_.MsAt(seconds) * rate_);
}

double SongClock::Ms() const { return MsAt(Now()); }

double SongClock::SecondsWhenMs(double ms) const {
    if (source_ == Source::FrameClock) return stopwatch_.ClockSecondsWhenElapsed(ms / 1000.0 / rate_);
    const double now = Now();
    return running_ ? now - (MsAt(now) - ms) / 1000.0 / rate_ : now;
}

std::int64_t SongClock::ElapsedMilliseconds() const { return static_cast<std::int64_t>(std::floor(Ms())); }

}  // namespace gameplay
