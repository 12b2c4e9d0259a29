#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::assets {

// The list of files of one asset pack, as the pack store describes it. Paths are relative to
// the pack's folder, "/" separated.
struct PackManifestFile {
    std::string path;
    std::int64_t size = 0;
    std::string sha256;  // 64 lower-case hex digits
};

struct PackManifest {
    std::string name;
    std::vector<PackManifestFile> files;

    std::int64_t TotalBytes() const;
};

// Reads a manifest ({"pack", "fileCount", "totalSize", "files": [{"path", "size", "sha256"}]}) and
// checks it, since it comes from outside: the pack name must equal `expectedName`, every path
// must stay inside the pack, sizes must not be negative and must add up to "totalSize", hashes
// must be SHA-256 hex digits, no path twice, "manifest.json" itself not listed. Throws
// std::runtime_error starting with `fileForErrors`.
PackManifest ParsePackManifest(std::string_view text, std::string_view expectedName, std::string_view fileForErrors);

}  // namespace platform::assets
