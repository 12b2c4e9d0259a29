#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "no ordinary file";
}

FileReadFailure SystemFailure(int error) { return FileReadFailure{error, std::strerror(error)}; }

// An open descriptor of a regular file within the limit, or -1 with `failure` set.
int OpenChecked(const std::filesystem::path& file, std::uintmax_t maxBytes, FileReadFailure& failure) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        failure = SystemFailure(errno);
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        failure = SystemFailure(errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        failure = FileReadFailure{0, std::string("it is ") + KindOf(status.st_mode) + ", not a regular file"};
        ::close(fd);
        return -1;
    }
    if (static_cast<std::uintmax_t>(status.st_size) > maxBytes) {
        failure = FileReadFailure{0, "it holds more than " + std::to_string(maxBytes) + " bytes"};
        ::close(fd);
        return -1;
    }
    // Blocking reads again: a regular file never waits, and stdio expects them.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

}  // namespace

Result<std::string, FileReadFailure> ReadRegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                                     std::size_t padding) {
    FileReadFailure failure;
    const int fd = OpenChecked(file, maxBytes, failure);
    if (fd < 0) return failure;
    struct stat status {};
    (void)::fstat(fd, &status);
    std::string text;
    text.reserve(static_cast<std::size_t>(status.st_size) + padding);
    // The size said is a hint: the file may grow or shrink while it is read, never past the limit.
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            failure = SystemFailure(errno);
            ::close(fd);
            return failure;
        }
        if (got == 0) break;
        if (text.size() + static_cast<std::size_t>(got) > maxBytes) {
            ::close(fd);
            return FileReadFailure{0, "it holds more than " + std::to_string(maxBytes) + " bytes"};
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (text.capacity() - text.size() < padding) text.reserve(text.size() + padding);
    return text;  // moved, so the padding stays
}

std::FILE* OpenRegularFile(const std::filesystem::path& file, FileReadFailure& failure, std::uintmax_t maxBytes) {
    const int fd = OpenChecked(file, maxBytes, failure);
    if (fd < 0) return nullptr;
    std::FILE* stream = ::fdopen(fd, "rb");
    if (!stream) {
        failure = SystemFailure(errno);
        ::close(fd);
    }
    return stream;
}

}  // namespace platform
