#pragma once

namespace platform::audio {

// Every clip is decoded to the mixer's own format, so mixing never converts or resamples:
// interleaved signed 16-bit stereo at 44100 frames per second.
inline constexpr int kMixerSampleRate = 44100;
inline constexpr int kMixerChannels = 2;

}  // namespace platform::audio
