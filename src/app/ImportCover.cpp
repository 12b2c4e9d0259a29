/*
 * Tries the pictures a song names in order and writes a cover from the first that can be used.
 * Each is checked to be a file of limited size in the song's folder before it is decoded. Failures
 * are caught here and end up as report text, so a bad picture does not stop the import.
 */
#include "app/ImportCover.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "content/UserSongDetails.h"
#include "platform/render/Image.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Compares by component, so a sibling folder whose name merely begins with the root's name does
// not pass, and neither does the root itself.
bool Inside(const fs::path& root, const fs::path& path) {
    const auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return rootEnd == root.end() && pathAt != path.end();
}

// The picture's file, inside the folder; throws saying why it cannot be taken.
fs::path CheckedPicture(const fs::path& folder, const std::string& named) {
    const fs::path relative(named);
    // An absolute name would replace the root in the join below, so it is turned away first.
    if (relative.has_root_path()) throw std::runtime_error("is an absolute path");
    for (const auto& part : relative) {
        if (part == "..") throw std::runtime_error("leads out of the song's folder");
    }
    std::error_code error;
    const fs::path root = fs::canonical(folder.empty() ? fs::path(".") : folder, error);
    if (error) throw std::runtime_error("cannot be looked for: " + error.message());
    // Resolves links before the Inside test, which compares names only and would not notice a link
    // pointing elsewhere.
    const fs::path file = fs::canonical(root / relative, error);
    if (error) throw std::runtime_error("is not there");
    if (!Inside(root, file)) throw std::runtime_error("is a link that leads out of the song's folder");
    if (!fs::is_regular_file(fs::status(file, error))) throw std::runtime_error("is not a regular file");
    // When the size cannot be read, file_size returns the largest value of its type, so that case
    // is refused here as well without a look at error.
    if (fs::file_size(file, error) > kMaxCoverSourceBytes) throw std::runtime_error("is too large for a picture");
    return file;
}

}  // namespace

std::string WriteCover(const fs::path& folder, const std::vector<std::string>& candidates, const fs::path& cover) {
    std::string why;
    bool named = false;
    for (const std::string& candidate : candidates) {
        // A source may leave pictures unnamed; these are passed over and do not count as a
        // failure.
        if (candidate.empty()) continue;
        try {
            const fs::path file = CheckedPicture(folder, candidate);
            const platform::render::DecodedImage picture = platform::render::DecodeImageFile(file);
            const platform::render::DecodedImage scaled = content::CoverFromPicture(picture);
            // Thrown to reach the handler below, so an empty picture gives way to the next
            // candidate like any other failure.
            if (scaled.width == 0) throw std::runtime_error("is empty");
            platform::render::WritePngFile(scaled, cover);
            return "cover from \"" + candidate + "\" (" + std::to_string(picture.width) + "x" +
                   std::to_string(picture.height) + ", made " + std::to_string(scaled.width) + "x" +
                   std::to_string(scaled.height) + ")";
        } catch (const std::exception& error) {
            // The first named picture's reason is the one worth telling.
            if (!named) why = "\"" + candidate + "\" " + error.what();
            named = true;
        }
    }
    // Empty text means that no picture was named at all, so the caller adds no line to its report.
    return named ? "no cover: " + why : std::string();
}

}  // namespace app
