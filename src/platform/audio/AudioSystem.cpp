/*
 * Chooses what drives the mixer: an opened device, which trades state with it through the bridge,
 * or the frame time given to AdvanceFrame. The mode changes only in Open and Close, and both modes
 * use the same mixer, so positions carry on across a switch.
 */
#include "platform/audio/AudioSystem.h"

#include <iostream>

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
    // Cleared before the sources let go, which must happen while mixer_ still exists, because
    // giving up a slot calls into it.
    if (g_current == this) g_current = nullptr;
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
        } else {
            bridge_.Reset();
        }
    } else if (requested == AudioMode::Clock) {
        Close();
    }
    return mode_;
}

void AudioSystem::Close() {
    if (mode_ == AudioMode::Device) {
        device_.Close();
        bridge_.Exchange(mixer_);  // the last positions the device reached
        bridge_.Reset();
        mode_ = AudioMode::Clock;
    }
}

void AudioSystem::AdvanceFrame(double frameSeconds) {
    if (mode_ == AudioMode::Device) {
        bridge_.Exchange(mixer_);
    } else {
        clock_.AdvanceBy(mixer_, frameSeconds);
    }
}

}  // namespace platform::audio
