#include "platform/audio/ClockDrivenOutput.h"

#include "platform/audio/AudioFormat.h"
#include "platform/audio/Mixer.h"

#include <cmath>

namespace platform::audio {

std::int64_t ClockDrivenOutput::AdvanceBy(Mixer& mixer, double seconds) {
    if (seconds > 0.0) {
        // Compensated (Neumaier) summation: an hour of 1/60 s steps stays within a rounding of
        // the true sum instead of wandering by a frame.
        const double sum = elapsedSeconds_ + seconds;
        carrySeconds_ += std::abs(elapsedSeconds_) >= std::abs(seconds) ? (elapsedSeconds_ - sum) + seconds
                                                                         : (seconds - sum) + elapsedSeconds_;
        elapsedSeconds_ = sum;
    }
    // The tiny bias absorbs the last rounding: sixty steps of 1/60 s make exactly 44100 frames,
    // not 44099.
    const double total = elapsedSeconds_ + carrySeconds_;
    const auto target = static_cast<std::int64_t>(std::floor(total * kMixerSampleRate + 1e-6));
    const std::int64_t frames = target > elapsedFrames_ ? target - elapsedFrames_ : 0;
    elapsedFrames_ += frames;
    mixer.Advance(frames);
    return frames;
}

}  // namespace platform::audio
