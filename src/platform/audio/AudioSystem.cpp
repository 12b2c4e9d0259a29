/*
 * Runs one mixer in one of two ways: in Device mode the bridge exchanges state with a sound
 * device, in Clock mode the frame time moves the positions directly. Open and OpenOn make this
 * system the current one and choose the mode, AdvanceFrame takes each frame's step by it, and
 * Close fetches the last positions before going back to Clock.
 */
#include "platform/audio/AudioSystem.h"

#include <iostream>

#include "platform/Clock.h"

namespace platform::audio {
namespace {

AudioSystem* g_current = nullptr;

}  // namespace

AudioSystem::AudioSystem(WarningSink warn) : warn_(std::move(warn)) {
    if (!warn_) {
        warn_ = [](std::string_view line) { std::cerr << line << '\n'; };
    }
}

AudioSystem::~AudioSystem() {
    Close();
    if (g_current == this) g_current = nullptr;
    // Must happen here in the body, while mixer_ still exists, because a source gives its slot
    // back to that mixer.
    detail::ReleaseSourcesOf(*this);
}

AudioSystem* AudioSystem::Current() { return g_current; }

AudioMode AudioSystem::Open(AudioMode requested) {
    g_current = this;
    if (requested == AudioMode::Device && mode_ != AudioMode::Device) {
        // Publish first, so the first callback already plays what was started before Open.
        bridge_.Exchange(mixer_);
        if (device_.Open(warn_)) {
            mode_ = AudioMode::Device;
            description_ = device_.Description();
        } else {
            // mode_ is still Clock here, so the caller gets Clock back and AdvanceFrame goes on by
            // frame time.
            bridge_.Reset();
        }
    } else if (requested == AudioMode::Clock) {
        Close();
    }
    return mode_;
}

AudioMode AudioSystem::OpenOn(FrameLoopDevice& device) {
    Close();
    g_current = this;
    bridge_.Exchange(mixer_);
    frameLoopDevice_ = &device;
    description_ = device.Description();
    mode_ = AudioMode::Device;
    return mode_;
}

void AudioSystem::Close() {
    if (mode_ == AudioMode::Device) {
        device_.Close();
        bridge_.Exchange(mixer_);  // the last positions the device reached
        bridge_.Reset();
        frameLoopDevice_ = nullptr;
        description_.clear();
        mode_ = AudioMode::Clock;
    }
}

bool AudioSystem::TellsHeardPositions() const {
    return mode_ == AudioMode::Device && (frameLoopDevice_ || device_.StampsOnEngineClock());
}

std::optional<HeardPosition> AudioSystem::Heard(SourceId id) const {
    if (!TellsHeardPositions()) return std::nullopt;
    return bridge_.Heard(id, mixer_);
}

void AudioSystem::AdvanceFrame(double frameSeconds) {
    if (mode_ == AudioMode::Device) {
        // Rendering comes before the exchange, so the positions it reaches are in the mixer within
        // the same frame.
        if (frameLoopDevice_) frameLoopDevice_->RenderUntil(CurrentClock().NowSeconds(), bridge_);
        bridge_.Exchange(mixer_);
    } else {
        clock_.AdvanceBy(mixer_, frameSeconds);
    }
}

}  // namespace platform::audio
