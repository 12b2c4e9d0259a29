/*
 * Unpacks an archive with libarchive into a given folder, checking each entry before anything of
 * it is written. UnpackArchive() reads one header at a time, has SafeRelativePath() turn the name
 * into a relative path, makes the folders with MakeFolders() and copies the data in blocks while
 * counting bytes against the limits. The first problem throws and ends the whole run, leaving
 * earlier files in place. UnpackFolder supplies a temporary folder and removes it with its
 * contents, so it has to outlive the use of the unpacked files.
 */
#include "app/ImportArchive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace app {
namespace fs = std::filesystem;

namespace {

// Lets unique_ptr free the reader on every way out of UnpackArchive(), including the many throws.
struct ArchiveCloser {
    void operator()(archive* reader) const { archive_read_free(reader); }
};

// Owns a file descriptor: the destructor closes it when an exception cuts the copying short, while
// Close() is for the normal end, where the result counts. Close() sets fd_ to -1 so that the
// number, which may by then belong to another file, isn't closed twice.
class FileCloser {
public:
    explicit FileCloser(int fd) : fd_(fd) {}
    ~FileCloser() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;
    int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// Prefers the UTF-8 form and falls back to the raw bytes when libarchive can't give one. An empty
// result is refused by SafeRelativePath().
std::string EntryName(archive_entry* entry) {
    if (const char* utf8 = archive_entry_pathname_utf8(entry)) return utf8;
    if (const char* raw = archive_entry_pathname(entry)) return raw;
    return {};
}

// The entry's name as a path inside the target: both kinds of slash separate folders (zips
// made on Windows use "\"), and every piece is a plain name.
fs::path SafeRelativePath(const std::string& name, const std::string& quoted) {
    if (name.empty()) throw std::runtime_error("an entry has no name");
    std::string slashed = name;
    for (char& c : slashed)
        if (c == '\\') c = '/';
    if (slashed.front() == '/') throw std::runtime_error(quoted + " is an absolute path");
    fs::path relative;
    std::size_t start = 0;
    bool firstPiece = true;
    // `<=` lets the loop reach the end of the name; the last piece sets start to size + 1, which
    // ends it. "Songs\a//./b.osu" comes out as "Songs/a/b.osu", as empty and "." pieces are
    // skipped.
    while (start <= slashed.size()) {
        std::size_t slash = slashed.find('/', start);
        if (slash == std::string::npos) slash = slashed.size();
        const std::string piece = slashed.substr(start, slash - start);
        start = slash + 1;
        if (piece.empty() || piece == ".") continue;
        // Refused even where the path would stay inside, as in "a/../b", so no path has to be
        // resolved to judge it.
        if (piece == "..") throw std::runtime_error(quoted + " leads out of the archive's folder (\"..\")");
        // Catches a Windows drive such as "C:/x". Skipped pieces leave firstPiece set, so "./C:/x"
        // is caught as well.
        if (firstPiece && piece.size() == 2 && piece[1] == ':') throw std::runtime_error(quoted + " is an absolute path");
        // The cast matters where char is signed: the UTF-8 byte 0xC3 would be -61, below 0x20, and
        // names with accents would be refused.
        for (const char c : piece)
            if (static_cast<unsigned char>(c) < 0x20) throw std::runtime_error(quoted + " has a control character in its name");
        relative /= piece;
        firstPiece = false;
    }
    // Can be empty, for a name like "./". That is fine for a folder entry, where MakeFolders()
    // then does nothing; the caller refuses it for a file.
    return relative;
}

// Folders are made one level at a time, never through a link (the archive brings none, but the
// folder might be tampered with while it unpacks).
void MakeFolders(const fs::path& target, const fs::path& relative) {
    fs::path at = target;
    for (const auto& piece : relative) {
        at /= piece;
        // EEXIST is expected, since entries share folders. What exists may still be a file or a
        // link, which the next check finds out.
        if (::mkdir(at.c_str(), 0755) != 0 && errno != EEXIST)
            throw std::runtime_error("cannot make the folder \"" + at.string() + "\": " + std::strerror(errno));
        // lstat looks at the link itself and not at its destination, so a link to a folder fails
        // S_ISDIR too.
        struct stat info {};
        if (::lstat(at.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            throw std::runtime_error("\"" + relative.generic_string() + "\" is a file and a folder in the archive");
    }
}

}  // namespace

UnpackedArchive UnpackArchive(const fs::path& archivePath, const fs::path& target, const ArchiveLimits& limits) {
    std::unique_ptr<archive, ArchiveCloser> reader(archive_read_new());
    if (!reader) throw std::runtime_error("cannot read archives (out of memory)");
    archive_read_support_format_all(reader.get());
    archive_read_support_filter_all(reader.get());
    const std::string shown = "\"" + archivePath.filename().string() + "\"";
    if (archive_read_open_filename(reader.get(), archivePath.c_str(), 64 * 1024) != ARCHIVE_OK)
        throw std::runtime_error(shown + " is not an archive that can be read: " + archive_error_string(reader.get()));

    UnpackedArchive unpacked;
    std::uintmax_t entries = 0;
    std::vector<char> buffer(64 * 1024);
    archive_entry* entry = nullptr;
    while (true) {
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) break;
        // libarchive's codes are negative and fall with severity, so warnings pass and only worse
        // results end the import.
        if (status < ARCHIVE_WARN)
            throw std::runtime_error(shown + " cannot be read: " + archive_error_string(reader.get()));
        // Folders count as well as files. With the default limit, entry 20000 is accepted and the
        // next one refused.
        if (++entries > limits.maxEntries)
            throw std::runtime_error(shown + " holds more than " + std::to_string(limits.maxEntries) + " entries");
        const std::string name = EntryName(entry);
        const std::string quoted = "the entry \"" + name + "\"";
        const fs::path relative = SafeRelativePath(name, quoted);
        const mode_t type = archive_entry_filetype(entry);
        // Tested before the type, because a hard link can be marked as a regular file.
        if (archive_entry_hardlink(entry) || archive_entry_symlink(entry) || type == AE_IFLNK)
            throw std::runtime_error(quoted + " is a link; archives with links are not unpacked");
        if (type == AE_IFDIR) {
            MakeFolders(target, relative);
            continue;
        }
        if (type != AE_IFREG) throw std::runtime_error(quoted + " is not a regular file or folder");
        if (relative.empty()) throw std::runtime_error(quoted + " names no file");
        auto tooLarge = [&] {
            return std::runtime_error(quoted + " unpacks to more than " + std::to_string(limits.maxEntryBytes >> 20) +
                                      " MB; the import takes files up to that size");
        };
        // An early refusal by the size in the header, before a file is made. The size may be
        // absent or wrong, so the loop below counts the real bytes too. The test for >= 0 comes
        // before the cast, which would turn a negative size into a huge one.
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) >= 0 &&
            static_cast<std::uintmax_t>(archive_entry_size(entry)) > limits.maxEntryBytes)
            throw tooLarge();
        // Archives may list a file without an entry for its folder.
        if (relative.has_parent_path()) MakeFolders(target, relative.parent_path());
        const fs::path file = target / relative;
        // O_EXCL makes the call fail if the name exists, so a second entry can't overwrite the
        // first; O_NOFOLLOW refuses a link as the last part of the path.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) throw std::runtime_error(quoted + " is in the archive twice");
            throw std::runtime_error("cannot write \"" + file.string() + "\": " + std::strerror(errno));
        }
        FileCloser closer(fd);
        std::uintmax_t written = 0;
        while (true) {
            const la_ssize_t got = archive_read_data(reader.get(), buffer.data(), buffer.size());
            if (got == 0) break;
            if (got < 0) throw std::runtime_error(quoted + " cannot be unpacked: " + archive_error_string(reader.get()));
            // Counted before writing, so a block that would pass a limit doesn't reach the disk.
            written += static_cast<std::uintmax_t>(got);
            if (written > limits.maxEntryBytes) throw tooLarge();
            // unpacked.bytes holds finished files only, so the current one is added: with 4000 MB
            // done and a limit of 4096 MB, this file may reach 96 MB.
            if (unpacked.bytes + written > limits.maxTotalBytes)
                throw std::runtime_error(shown + " unpacks to more than " + std::to_string(limits.maxTotalBytes >> 20) +
                                         " MB in all");
            // write() may take only part of a block: if 40000 of 65536 bytes go out, the next
            // round sends the remaining 25536. A call interrupted by a signal is repeated.
            for (la_ssize_t done = 0; done < got;) {
                const ssize_t n = ::write(fd, buffer.data() + done, static_cast<std::size_t>(got - done));
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) throw std::runtime_error("cannot write \"" + file.string() + "\": " + std::strerror(errno));
                done += n;
            }
        }
        // Some file systems report a failed write only on close, so the file counts as unpacked
        // only after this succeeds.
        if (closer.Close() != 0) throw std::runtime_error("cannot write \"" + file.string() + "\": " + std::strerror(errno));
        unpacked.bytes += written;
        ++unpacked.files;
    }
    return unpacked;
}

// mkdtemp replaces the X's inside `pattern` with a unique ending and creates the folder, so path_
// is taken from the string afterwards. If it fails, the constructor throws and there is nothing to
// remove.
UnpackFolder::UnpackFolder() {
    std::string pattern = (fs::temp_directory_path() / "beatduel-import-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a folder to unpack into: " + std::string(std::strerror(errno)));
    path_ = pattern;
}

UnpackFolder::~UnpackFolder() {
    std::error_code ignored;
    // The error_code form reports failure without throwing, which matters in a destructor that may
    // run while another exception is on its way.
    fs::remove_all(path_, ignored);
}

}  // namespace app
