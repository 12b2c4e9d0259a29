#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioFormat.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::audio::detail {

// Which clips are streamed, and with what buffers.
struct DecodePolicy {
    // Ogg Vorbis at the mixer rate, mono or stereo, at least this long is streamed; a negative
    // value streams nothing.
    std::int64_t streamFromFrames = 20 * kMixerSampleRate;
    StreamSizes sizes;
};

// Each fills `clip` (channels and samples, or a stream) at the mixer rate, or throws
// AudioDecodeError whose message names `label`.
void DecodeWav(std::span<const std::byte> bytes, const std::string& label, AudioClip& clip);
void DecodeVorbis(std::vector<std::byte> bytes, const std::string& label, const DecodePolicy& policy, AudioClip& clip);

// The decoding behind DecodeAudioMemory, with the policy given.
std::shared_ptr<const AudioClip> DecodeAudio(std::vector<std::byte> bytes, std::string name, const std::string& label,
                                             const DecodePolicy& policy);

}  // namespace platform::audio::detail
