#include "platform/audio/AudioClip.h"

#include "platform/audio/AudioFormat.h"

namespace platform::audio {

std::int64_t AudioClip::FrameCount() const {
    return static_cast<std::int64_t>(samples.size() / kMixerChannels);
}

double AudioClip::LengthSeconds() const {
    return static_cast<double>(FrameCount()) / kMixerSampleRate;
}

}  // namespace platform::audio
