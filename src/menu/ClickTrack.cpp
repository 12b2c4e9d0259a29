/*
 * Synthesises the calibration clicks sample by sample into one clip, with ClickFrame giving both
 * the clip's length and each click's start.
 */
#include "menu/ClickTrack.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/audio/AudioFormat.h"

namespace menu {

// Worked out from the index each time, not by adding rounded gaps, so rounding errors do not build
// up.
long long ClickFrame(int index, double beatMs) {
    return std::llround(index * beatMs * platform::audio::kMixerSampleRate / 1000.0);
}

std::shared_ptr<const platform::audio::AudioClip> MakeClickTrack(int countIn, int beats, double beatMs) {
    constexpr double kRate = platform::audio::kMixerSampleRate;
    constexpr double kClickSeconds = 0.04;
    constexpr double kDecaySeconds = 0.008;
    auto clip = std::make_shared<platform::audio::AudioClip>();
    clip->name = "calibration clicks";
    const int total = std::max(countIn, 0) + std::max(beats, 0);
    // 28 clicks at 750 ms make 29 beats, 21.75 s, which leaves the last click its own beat and
    // then a silent one.
    const long long frames = ClickFrame(total + 1, beatMs);
    clip->samples.assign(static_cast<std::size_t>(frames) * platform::audio::kMixerChannels, 0);
    const long long clickFrames = std::llround(kClickSeconds * kRate);
    for (int k = 0; k < total; ++k) {
        // The count-in an octave and a half above the beats to tap, so the first beat is clear.
        const double hz = k < countIn ? 1760.0 : 1175.0;
        const long long start = ClickFrame(k, beatMs);
        for (long long i = 0; i < clickFrames && start + i < frames; ++i) {
            const double t = static_cast<double>(i) / kRate;
            // The quarter turn makes the sine a cosine, so the tone is loudest at its first
            // sample; after 40 ms the decay is at exp(-5), under 1%, so little is cut off.
            const double value = 0.55 * std::exp(-t / kDecaySeconds) * std::sin(2 * std::numbers::pi * hz * t + std::numbers::pi / 2);
            const auto sample = static_cast<std::int16_t>(std::lround(value * 32767.0));
            const auto at = static_cast<std::size_t>(start + i) * platform::audio::kMixerChannels;
            clip->samples[at] = sample;
            clip->samples[at + 1] = sample;
        }
    }
    return clip;
}

}  // namespace menu
