#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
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
    // A file whose length is known without decoding gets a silent clip of that length.
    bool lengthOnly = false;
};

// Where an Ogg Vorbis file's bytes come from: memory the reader owns, or an open file, which a
// streamed clip goes on reading from as it plays (so only a few seconds of it are ever held).
class ByteReader {
public:
    virtual ~ByteReader() = default;
    virtual std::size_t Read(void* out, std::size_t bytes) = 0;
    // `whence` as for std::fseek; false when the place is outside the data.
    virtual bool Seek(std::int64_t offset, int whence) = 0;
    virtual std::int64_t Tell() const = 0;
};
std::unique_ptr<ByteReader> ReadFromMemory(std::vector<std::byte> bytes);
// Takes the file over; it is closed with the reader.
std::unique_ptr<ByteReader> ReadFromFile(std::FILE* file);

// Each fills `clip` (channels and samples, or a stream) at the mixer rate, or throws
// AudioDecodeError whose message names `label`.
void DecodeWav(std::span<const std::byte> bytes, const std::string& label, AudioClip& clip);
void DecodeVorbis(std::unique_ptr<ByteReader> input, const std::string& label, const DecodePolicy& policy,
                  AudioClip& clip);

// The decoding behind DecodeAudioMemory, with the policy given.
std::shared_ptr<const AudioClip> DecodeAudio(std::vector<std::byte> bytes, std::string name, const std::string& label,
                                             const DecodePolicy& policy);

}  // namespace platform::audio::detail
