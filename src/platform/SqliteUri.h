#pragma once

#include <filesystem>
#include <string>

namespace platform {

// A SQLite URI that opens `file` read-only as it lies on disk (`immutable`): a write-ahead
// database on a read-only disk cannot make its shared-memory file, so it can be read only so.
// The characters a URI gives meaning to are escaped, so any file name works.
std::string ImmutableReadUri(const std::filesystem::path& file);

}  // namespace platform
