/*
 * Reads a whole regular file into a string, with a cap on its size. ReadRegularFile opens the
 * file, checks its kind and size, then reads until the end; each failure goes through Fail, which
 * throws, and FileDescriptor closes the descriptor on every way out.
 */
#include "platform/LimitedRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace platform::Files {
namespace {

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& reason) {
    throw std::runtime_error("Cannot read \"" + file.string() + "\": " + reason);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::string ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes) {
    // Non-blocking, so that opening a pipe with no writer returns at once and is then refused.
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) Fail(file, std::strerror(errno));
    struct stat info {};
    // Asks the open descriptor, not the path, so the checks hold for the very file that is read
    // even if the path is replaced meanwhile.
    if (::fstat(fd.get(), &info) != 0) Fail(file, std::strerror(errno));
    if (!S_ISREG(info.st_mode)) Fail(file, "it is not a regular file");
    if (static_cast<unsigned long long>(info.st_size) > maxBytes)
        Fail(file, "it is " + std::to_string(info.st_size) + " bytes; at most " + std::to_string(maxBytes) + " are read");
    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t filled = 0;
    // One byte past the limit tells a file that grew while it was read.
    char probe = 0;
    // For a 5-byte file the first read may fill all 5; the next goes to probe, where 0 bytes means
    // the end and 1 byte means growth. Short reads just continue at filled.
    while (true) {
        char* into = filled < text.size() ? text.data() + filled : &probe;
        const std::size_t room = filled < text.size() ? text.size() - filled : 1;
        const ssize_t got = ::read(fd.get(), into, room);
        if (got < 0) {
            if (errno == EINTR) continue;
            Fail(file, std::strerror(errno));
        }
        if (got == 0) break;
        if (filled >= text.size()) Fail(file, "it grew while it was read");
        filled += static_cast<std::size_t>(got);
    }
    // A file that shrank ends early, so the unread zero bytes are cut off.
    text.resize(filled);
    return text;
}

}  // namespace platform::Files
