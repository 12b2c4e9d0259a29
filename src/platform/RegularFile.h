#pragma once

// Reading files that come from outside the game (the player's songs and settings, a content
// folder, a chart named on the command line). Such a path may name a FIFO, a device or a socket:
// opening one for reading waits for a writer that never comes, or reads without end. These
// open without waiting, refuse anything but a regular file, and stop at a size limit.
// They need nothing but the standard library and POSIX, so every part of the game can use them.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/Result.h"

namespace platform {

// The most an outside file read whole may hold: the largest chart or record we have seen is a
// few megabytes, a song picture less.
inline constexpr std::uintmax_t kMaxOutsideFileBytes = std::uintmax_t{64} << 20;

// Why an outside file was not read: the system's error (errno, with its text as the reason),
// or 0 with "it is a FIFO, not a regular file" or "it holds more than 67108864 bytes".
struct FileReadFailure {
    int systemError = 0;
    std::string reason;
};

// The whole of `file` (links followed) when it is a regular file of at most `maxBytes`.
// `padding` reserves that many bytes of capacity past the end (for readers that look past it).
Result<std::string, FileReadFailure> ReadRegularFile(const std::filesystem::path& file,
                                                     std::uintmax_t maxBytes = kMaxOutsideFileBytes,
                                                     std::size_t padding = 0);

// Opens `file` for reading in binary mode when it is a regular file of at most `maxBytes`;
// null with `failure` set otherwise. The caller closes it.
std::FILE* OpenRegularFile(const std::filesystem::path& file, FileReadFailure& failure,
                           std::uintmax_t maxBytes = kMaxOutsideFileBytes);

}  // namespace platform
