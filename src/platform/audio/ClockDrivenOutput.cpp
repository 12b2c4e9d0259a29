#include "platform/audio/ClockDrivenOutput.h"

#include "platform/audio/AudioFormat.h"
#include "platform/audio/Mixer.h"

#include <cmath>

namespace platform::audio {

std::int64_t ClockDrivenOutput::AdvanceBy(Mixer& mixer, double seconds) {
    if (seconds > 0.0) {
        elapsedSeconds_ += seconds;
    }
    // The tiny bias absorbs binary rounding of the sum: sixty steps of 1/60 s must make exactly
    // 44100 frames, not 44099.
    const auto target = static_cast<std::int64_t>(std::floor(elapsedSeconds_ * kMixerSampleRate + 1e-6));
    const std::int64_t frames = target > elapsedFrames_ ? target - elapsedFrames_ : 0;
    elapsedFrames_ += frames;
    mixer.Advance(frames);
    return frames;
}

}  // namespace platform::audio
