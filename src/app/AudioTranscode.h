#pragma once

#include <filesystem>
#include <string>

namespace app {

// Every FFmpeg input the import opens is a local file read through the file protocol alone, by
// a demuxer of audio files: none of the playlist or list formats that would open other files
// or addresses named inside it.

// What the first packets of an audio file showed.
struct AudioProbe {
    std::string container;  // the demuxer's name ("ogg", "wav", "mp3", "mov,mp4,m4a,3gp,3g2,mj2", ...)
    std::string codec;      // the audio stream's decoder ("vorbis", "pcm_s16le", ...)
};

// Decodes the first packets of `file`'s audio stream; throws std::runtime_error naming the file
// when FFmpeg cannot open it as audio or no sound comes out of them.
AudioProbe ProbeAudio(const std::filesystem::path& file);

// Decodes any audio file FFmpeg reads and writes it as Ogg Vorbis, 44100 Hz stereo (what the
// game's clips are), at most `maxSeconds` long (longer audio is refused). Writes to a temporary
// name beside `to` and renames it into place; throws std::runtime_error naming the file on any
// failure.
void TranscodeToOgg(const std::filesystem::path& from, const std::filesystem::path& to, double maxSeconds);

}  // namespace app
