/*
 * Turns WAV or Ogg Vorbis data into a shared clip, choosing the decoder by the leading bytes, not
 * the file extension. Files and memory blocks meet in detail::DecodeAudio, except that an Ogg file
 * goes straight to the Vorbis decoder with its open handle. The requested form becomes a policy
 * that only the Vorbis path receives. Unrecognised data and files that can't be opened or read
 * throw AudioDecodeError.
 */
#include "platform/audio/AudioDecode.h"

#include "platform/RegularFile.h"
#include "platform/audio/Decoders.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace platform::audio {
namespace {

bool StartsWith(std::span<const std::byte> bytes, std::size_t offset, const char* tag) {
    const std::size_t length = std::strlen(tag);
    // The size test comes first so memcmp stays inside the data; "WAVE" at offset 8 needs at least
    // 12 bytes.
    return bytes.size() >= offset + length && std::memcmp(bytes.data() + offset, tag, length) == 0;
}

detail::DecodePolicy PolicyFor(ClipForm form) {
    detail::DecodePolicy policy;
    if (form == ClipForm::Whole) {
        // Only Whole overrides this; the other forms keep the policy's default.
        policy.streamFromFrames = -1;
    }
    policy.lengthOnly = form == ClipForm::LengthOnly;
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
        DecodeVorbis(ReadFromMemory(std::move(bytes)), label, policy, *clip);
    } else {
        throw AudioDecodeError("audio file '" + label + "': neither WAV nor Ogg Vorbis");
    }
    return clip;
}

}  // namespace detail

std::shared_ptr<const AudioClip> DecodeAudioFile(const std::filesystem::path& path, ClipForm form) {
    // Streamed clips are read from the file as they play: any size will do, but only a regular
    // file (a FIFO would keep the loader waiting for good).
    FileReadFailure failure;
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file(
        OpenRegularFile(path, failure, std::numeric_limits<std::uintmax_t>::max()), &std::fclose);
    if (!file) throw AudioDecodeError("audio file '" + path.string() + "': cannot be opened: " + failure.reason);
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) throw AudioDecodeError("audio file '" + path.string() + "': cannot be opened: " + error.message());
    // Ogg Vorbis is read from the open file, so a streamed clip never holds the whole of it.
    std::array<std::byte, 4> tag{};
    const std::size_t got = std::fread(tag.data(), 1, tag.size(), file.get());
    if (got == tag.size() && StartsWith(tag, 0, "OggS") && std::fseek(file.get(), 0, SEEK_SET) == 0) {
        auto clip = std::make_shared<AudioClip>();
        clip->name = path.stem().string();
        // release() gives up the handle, so fclose isn't run here as well; the seek above put it
        // back at the tag.
        detail::DecodeVorbis(detail::ReadFromFile(file.release()), path.string(), PolicyFor(form), *clip);
        return clip;
    }
    std::vector<std::byte> data(static_cast<std::size_t>(size));
    // The tag bytes are already consumed, so they are copied in and reading goes on after them: of
    // a 10-byte file, 4 come from the tag and 6 from the next read. An empty file skips that read
    // and is refused by DecodeAudio as an unknown format.
    std::copy_n(tag.begin(), std::min(got, data.size()), data.begin());
    if (data.size() > got && std::fread(data.data() + got, 1, data.size() - got, file.get()) != data.size() - got) {
        throw AudioDecodeError("audio file '" + path.string() + "': read error");
    }
    return detail::DecodeAudio(std::move(data), path.stem().string(), path.string(), PolicyFor(form));
}

std::shared_ptr<const AudioClip> DecodeAudioMemory(std::span<const std::byte> bytes, std::string name, ClipForm form) {
    // Copied before name is moved from, since error messages still need it.
    const std::string label = name;
    return detail::DecodeAudio(std::vector<std::byte>(bytes.begin(), bytes.end()), std::move(name), label,
                               PolicyFor(form));
}

}  // namespace platform::audio
