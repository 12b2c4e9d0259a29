/*
 * Works out a clip's length, preferring the stream, then the silent length, then the samples held.
 */
#include "platform/audio/AudioClip.h"

#include "platform/audio/AudioFormat.h"

namespace platform::audio {

std::int64_t AudioClip::FrameCount() const {
    if (stream) {
        return stream->FrameCount();
    }
    if (silentFrames > 0) {
        return silentFrames;
    }
    // Samples are interleaved: 96 samples in 2 channels make 48 frames.
    return static_cast<std::int64_t>(samples.size() / static_cast<std::size_t>(channels));
}

double AudioClip::LengthSeconds() const {
    return static_cast<double>(FrameCount()) / kMixerSampleRate;
}

}  // namespace platform::audio
