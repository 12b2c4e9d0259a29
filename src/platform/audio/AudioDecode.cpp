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

detail::DecodePolicy PolicyFor(ClipForm form) {
    detail::DecodePolicy policy;
    if (form == ClipForm::Whole) {
        policy.streamFromFrames = -1;
    }
    return policy;
}

}  // namespace

namespace detail {

std::shared_ptr<const AudioClip> DecodeAudio(std::vector<std::byte> bytes, std::string name, const std::string& label,
                                             const DecodePolicy& policy) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    if (StartsWith(bytes, 0, "RIFF") && StartsWith(bytes, 8, "WAVE")) {
        DecodeWav(bytes, label, *clip);
    } else if (StartsWith(bytes, 0, "OggS")) {
        DecodeVorbis(std::move(bytes), label, policy, *clip);
    } else {
        throw AudioDecodeError("audio file '" + label + "': neither WAV nor Ogg Vorbis");
    }
    return clip;
}

}  // namespace detail

std::shared_ptr<const AudioClip> DecodeAudioFile(const std::filesystem::path& path, ClipForm form) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    if (error || !in) {
        throw AudioDecodeError("audio file '" + path.string() + "': cannot be opened" +
                               (error ? ": " + error.message() : std::string()));
    }
    std::vector<std::byte> data(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()))) {
        throw AudioDecodeError("audio file '" + path.string() + "': read error");
    }
    return detail::DecodeAudio(std::move(data), path.stem().string(), path.string(), PolicyFor(form));
}

std::shared_ptr<const AudioClip> DecodeAudioMemory(std::span<const std::byte> bytes, std::string name, ClipForm form) {
    const std::string label = name;
    return detail::DecodeAudio(std::vector<std::byte>(bytes.begin(), bytes.end()), std::move(name), label,
                               PolicyFor(form));
}

}  // namespace platform::audio
