#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/RegularFile.h"

namespace platform {

// The per-user persistent data folder: $XDG_DATA_HOME/beatduel, else ~/.local/share/beatduel.
// `--data DIR` replaces it through Set(). Created on first use.
class DataFolder {
public:
    static const std::filesystem::path& Path();
    static void Set(const std::filesystem::path& folder);
    static std::filesystem::path DefaultPath();
};

// Whole-file and folder operations on real paths. Failures are thrown as std::runtime_error
// carrying the path and the system's reason, so a caller can stop at the first one.
namespace Files {

bool Exists(const std::filesystem::path& path);
bool IsFolder(const std::filesystem::path& path);
bool IsFile(const std::filesystem::path& path);
// Folders directly inside `folder`, sorted by name so every run lists them the same way.
std::vector<std::filesystem::path> ListFolders(const std::filesystem::path& folder);
// Files directly inside `folder`, sorted by name.
std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& folder);
// Creates the folder and its parents; an existing folder is fine.
void CreateFolder(const std::filesystem::path& folder);
// Moves a file or folder; fails when the destination already exists.
void Move(const std::filesystem::path& from, const std::filesystem::path& to);
// Renames within a folder; fails when the destination already exists.
void Rename(const std::filesystem::path& from, const std::filesystem::path& to);
// Deletes a file, or a folder with everything in it.
void Delete(const std::filesystem::path& path);
// The whole of a regular file (see RegularFile.h): a FIFO, a device or a file over `maxBytes`
// is refused, never waited on.
std::string ReadText(const std::filesystem::path& file, std::uintmax_t maxBytes = kMaxOutsideFileBytes);
// Writes through a temporary file and renames it into place, so a crash leaves either the
// old or the new content, never half of it.
void WriteText(const std::filesystem::path& file, std::string_view text);

}  // namespace Files

}  // namespace platform
