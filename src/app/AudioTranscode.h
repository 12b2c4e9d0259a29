#pragma once

#include <filesystem>

namespace app {

// Decodes any audio file FFmpeg reads and writes it as Ogg Vorbis, 44100 Hz stereo (what the
// game's clips are). Writes to a temporary name beside `to` and renames it into place; throws
// std::runtime_error naming the file on any failure.
void TranscodeToOgg(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace app
