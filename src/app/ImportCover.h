#pragma once

// The cover an import makes for a song from the pictures its simfile or beatmap names.

#include <filesystem>
#include <string>
#include <vector>

namespace app {

// Pictures bigger than this are not covers.
inline constexpr std::uintmax_t kMaxCoverSourceBytes = 32u << 20;

// Takes the first of `candidates` (file names relative to `folder`, in the order of preference;
// empty ones skipped) that is a picture of the song's own folder, scales it to fit the cover
// size and writes it as a PNG to `cover`. Returns the import report's line: which picture it
// took, or why none was taken ("no cover: ..."); empty when none was named. Never throws: a song
// imports without a cover.
std::string WriteCover(const std::filesystem::path& folder, const std::vector<std::string>& candidates,
                       const std::filesystem::path& cover);

}  // namespace app
