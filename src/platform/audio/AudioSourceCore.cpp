/*
 * Takes a mixer slot on construction, which throws when none is free, and gives it back on
 * destruction.
 */
#include "platform/audio/AudioSourceCore.h"

namespace platform::audio {

AudioSourceCore::AudioSourceCore(Mixer& mixer) : mixer_(mixer), id_(mixer.CreateSource()) {}

AudioSourceCore::~AudioSourceCore() {
    mixer_.ReleaseSource(id_);
}

double AudioSourceCore::ClipLengthSeconds() const {
    const auto& clip = Clip();
    return clip ? clip->LengthSeconds() : 0.0;
}

}  // namespace platform::audio
