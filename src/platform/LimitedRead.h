#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace platform::Files {

// Reads a file that came from outside the game: only a regular file (a link is followed; a
// folder, pipe or device is refused without blocking on it) of at most `maxBytes` bytes.
// Throws std::runtime_error naming the file and the reason.
std::string ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes);

}  // namespace platform::Files
