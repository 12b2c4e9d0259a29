#pragma once

// The check every audio file an import takes goes through, whatever format named it: a file of
// the imported song's own folder that decodes as audio, before anything is copied or converted.

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/AudioTranscode.h"

namespace app {

// A CD-quality WAV of 25 minutes; compressed songs are a tenth of it.
inline constexpr std::uintmax_t kMaxAudioSourceBytes = 256u << 20;
// Notes play up to an hour into a song; audio much longer than that is not a song.
inline constexpr double kMaxAudioSeconds = 2 * 3600;

struct CheckedAudio {
    std::filesystem::path file;  // the file itself, links resolved, inside the folder
    std::string copyAs;          // "Inst.ogg" or "Inst.wav" when the game plays it as it is; empty: convert it
    AudioProbe probe;
};

// Checks the audio file `named` (relative to `folder`, as the imported file names it): no
// absolute path, no "..", no link that leads out of the folder; a regular file of at most
// kMaxAudioSourceBytes whose first packets decode. Throws std::runtime_error saying why not.
CheckedAudio CheckAudioSource(const std::filesystem::path& folder, const std::string& named);

}  // namespace app
