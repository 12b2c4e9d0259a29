/*
 * Remembers the process's data folder and wraps std::filesystem so that a failed operation throws
 * with the path in its message. The folder lives in a function-local static, which the first
 * Path() fills from the environment unless Set() came earlier. Exists, IsFolder and IsFile do not
 * throw: they answer false on an error, and Move builds its checks on Exists.
 */
#include "platform/DataFolder.h"

#include "platform/RegularFile.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace platform {
namespace fs = std::filesystem;

namespace {

fs::path& Current() {
    static fs::path path;
    return path;
}

[[noreturn]] void Fail(std::string_view what, const fs::path& path, const std::string& reason) {
    throw std::runtime_error(std::string(what) + " \"" + path.string() + "\": " + reason);
}

// Whatever is not a directory counts as a file, and links are judged by their target. The error is
// tested again after the loop, so a listing that breaks off halfway throws instead of returning a
// partial result.
std::vector<fs::path> List(const fs::path& folder, bool folders) {
    std::error_code error;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_directory() == folders) entries.push_back(it->path());
    }
    if (error) Fail("Cannot list", folder, error.message());
    std::sort(entries.begin(), entries.end());
    return entries;
}

}  // namespace

fs::path DataFolder::DefaultPath() {
    // A variable that is set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "beatduel";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "beatduel";
    return fs::temp_directory_path() / "beatduel";
}

const fs::path& DataFolder::Path() {
    auto& path = Current();
    // path refers to the static that Set() assigns, so it holds the new folder after this call.
    if (path.empty()) Set(DefaultPath());
    return path;
}

void DataFolder::Set(const fs::path& folder) {
    // Creation comes first: if it throws, the previous folder stays in force. The stored path is
    // absolute, so a later change of working directory does not move it.
    Files::CreateFolder(folder);
    Current() = fs::absolute(folder);
}

namespace Files {

bool Exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool IsFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

std::vector<fs::path> ListFolders(const fs::path& folder) { return List(folder, true); }
std::vector<fs::path> ListFiles(const fs::path& folder) { return List(folder, false); }

void CreateFolder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) Fail("Cannot create folder", folder, error.message());
}

void Move(const fs::path& from, const fs::path& to) {
    if (!Exists(from)) Fail("Cannot move", from, "it does not exist");
    // A bare rename can replace an existing file without any error.
    if (Exists(to)) Fail("Cannot move to", to, "it already exists");
    std::error_code error;
    fs::rename(from, to, error);
    if (error) Fail("Cannot move", from, error.message());
}

void Rename(const fs::path& from, const fs::path& to) { Move(from, to); }

void Delete(const fs::path& path) {
    std::error_code error;
    // A missing path is no error for remove_all.
    fs::remove_all(path, error);
    if (error) Fail("Cannot delete", path, error.message());
}

std::string ReadText(const fs::path& file, std::uintmax_t maxBytes) {
    auto read = ReadRegularFile(file, maxBytes);
    if (!read) Fail("Cannot read", file, read.Error().reason);
    return std::move(read).Value();
}

void WriteText(const fs::path& file, std::string_view text) {
    // The temporary sits beside the target, so the rename stays within one folder. The inner block
    // closes the stream before that rename.
    fs::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) Fail("Cannot write", file, "the file cannot be created");
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) Fail("Cannot write", file, "write error");
    }
    std::error_code error;
    fs::rename(temporary, file, error);
    if (error) Fail("Cannot write", file, error.message());
}

}  // namespace Files
}  // namespace platform
