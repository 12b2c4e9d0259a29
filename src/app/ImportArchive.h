#pragma once

// Archives an import reads (.osz beatmap sets, zipped song packs), unpacked into a folder of
// their own before anything in them is read. An archive is somebody else's file: its entry
// names, kinds and sizes are checked so that nothing lands outside that folder, no link is
// made, and no entry grows past what a song folder holds.

#include <cstdint>
#include <filesystem>
#include <string>

namespace app {

struct ArchiveLimits {
    // The largest file a song folder needs is its audio.
    std::uintmax_t maxEntryBytes = 256u << 20;
    // A pack of a few dozen songs with their audio and pictures.
    std::uintmax_t maxTotalBytes = 4ull << 30;
    std::uintmax_t maxEntries = 20000;
};

struct UnpackedArchive {
    std::uintmax_t files = 0;
    std::uintmax_t bytes = 0;
};

// Unpacks `archive` (zip, or any format libarchive reads) into `target`, an empty folder that
// exists. Refuses the whole archive, throwing std::runtime_error that names the entry and why,
// for an entry with an absolute name or a ".." in it, a link, a device or other special file,
// a name given twice, an entry larger than the limit (by its header or by what it unpacks to:
// headers can lie), more entries or bytes in all than the limits. What was unpacked before a
// refusal stays in `target` for the caller to remove; nothing is ever written outside it.
UnpackedArchive UnpackArchive(const std::filesystem::path& archive, const std::filesystem::path& target,
                              const ArchiveLimits& limits = {});

// A new empty folder for unpacking, removed with everything in it when this goes.
class UnpackFolder {
public:
    UnpackFolder();
    ~UnpackFolder();
    UnpackFolder(const UnpackFolder&) = delete;
    UnpackFolder& operator=(const UnpackFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace app
