#pragma once

#include "platform/audio/AudioClip.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

namespace platform::audio {

// A file that cannot be read or decoded. The message always names the file (or the name given
// to DecodeAudioMemory).
class AudioDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ClipForm {
    Automatic,  // long Ogg Vorbis music at the mixer rate is streamed, the rest decoded whole
    Whole,      // every sample decoded, for code that reads them
    // Ogg Vorbis whose length its last page tells is known by that length alone and plays as
    // silence (runs that nobody hears); anything else is decoded as Automatic would.
    LengthOnly,
};

// Decodes a WAV or Ogg Vorbis file, told apart by its first bytes, into the mixer's sample
// format, converting the rate (and more than two channels to stereo) as needed; mono stays
// mono. The clip is named after the file's stem. Thread-safe and slow: meant for a worker
// thread, never the frame loop.
std::shared_ptr<const AudioClip> DecodeAudioFile(const std::filesystem::path& path, ClipForm form = ClipForm::Automatic);

// The same for bytes already in memory; `name` becomes the clip's name and appears in errors.
std::shared_ptr<const AudioClip> DecodeAudioMemory(std::span<const std::byte> bytes, std::string name,
                                                   ClipForm form = ClipForm::Automatic);

}  // namespace platform::audio
