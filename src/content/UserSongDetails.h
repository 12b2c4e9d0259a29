#pragma once

// What an import learns of a song beyond meta.json: who made the steps and where its preview
// lies, kept in "details.json" beside it, and its cover picture "cover.png" (made at import
// from the simfile's jacket, banner or background). Both are optional: a song folder without
// them plays the same, and a details file that does not read is passed over.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/render/Image.h"

namespace content {

inline constexpr const char* kDetailsFileName = "details.json";
inline constexpr const char* kCoverFileName = "cover.png";
// Covers are made to fit this square, keeping their shape: enough for free play's picture.
inline constexpr int kCoverSizePx = 256;

struct UserSongDetails {
    std::string charter;
    std::optional<double> previewStartSeconds;
    std::optional<double> previewLengthSeconds;
};

// Nothing when the file is not there or is not a details object; numbers out of range (negative,
// past a day, not finite) are left out.
std::optional<UserSongDetails> ReadUserSongDetails(const std::filesystem::path& folder);
std::string WriteUserSongDetails(const UserSongDetails& details);

// The picture scaled down (never up) to fit kCoverSizePx square by averaging, shape kept.
platform::render::DecodedImage CoverFromPicture(const platform::render::DecodedImage& picture);

}  // namespace content
