#include "platform/audio/AudioDecode.h"

#include "platform/audio/Decoders.h"

#include <cstring>
#include <fstream>
#include <vector>

namespace platform::audio {
namespace {

bool StartsWith(std::span<const std::byte> bytes, std::size_t offset, const char* tag) {
    const std::size_t length = std::strlen(tag);
    return bytes.size() >= offset + length && std::memcmp(bytes.data() + offset, tag, length) == 0;
}

std::shared_ptr<const AudioClip> Decode(std::span<const std::byte> bytes, std::string clipName,
                                        const std::string& label) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(clipName);
    if (StartsWith(bytes, 0, "RIFF") && StartsWith(bytes, 8, "WAVE")) {
        clip->samples = detail::DecodeWav(bytes, label);
    } else if (StartsWith(bytes, 0, "OggS")) {
        clip->samples = detail::DecodeVorbis(bytes, label);
    } else {
        throw AudioDecodeError("audio file '" + label + "': neither WAV nor Ogg Vorbis");
    }
    return clip;
}

}  // namespace

std::shared_ptr<const AudioClip> DecodeAudioFile(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    if (error || !in) {
        throw AudioDecodeError("audio file '" + path.string() + "': cannot be opened" +
                               (error ? ": " + error.message() : std::string()));
    }
    std::vector<char> data(static_cast<std::size_t>(size));
    if (!in.read(data.data(), static_cast<std::streamsize>(data.size()))) {
        throw AudioDecodeError("audio file '" + path.string() + "': read error");
    }
    return Decode(std::as_bytes(std::span(data)), path.stem().string(), path.string());
}

std::shared_ptr<const AudioClip> DecodeAudioMemory(std::span<const std::byte> bytes, std::string name) {
    const std::string label = name;
    return Decode(bytes, std::move(name), label);
}

}  // namespace platform::audio
