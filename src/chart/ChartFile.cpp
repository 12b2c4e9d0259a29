#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "chart/ChartError.h"
#include "chart/ChartReaders.h"
#include "chart/ChartText.h"

namespace Vyxora::Json {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

[[noreturn]] void ThrowFileError(std::string_view action, const std::filesystem::path& path, int error) {
    throw FileError("Cannot " + std::string(action) + " chart file \"" + path.string() + "\": " +
                    std::strerror(error) + ".");
}

}  // namespace

std::string ReadChartFile(const std::filesystem::path& path) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) ThrowFileError("read", path, errno);
    // One buffer at the file's size (with the room the quick reader looks past the end), read in
    // one go; a file that grows meanwhile, or has no size to tell, is read on in larger steps.
    struct stat status {};
    std::size_t expected = 0;
    if (::fstat(::fileno(file.get()), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        expected = static_cast<std::size_t>(status.st_size);
    }
    std::string text;
    text.reserve(expected + kChartReadPadding);
    std::size_t filled = 0;
    std::size_t want = expected > 0 ? expected + 1 : std::size_t{1} << 16;
    for (;;) {
        text.resize(filled + want);
        const std::size_t count = std::fread(text.data() + filled, 1, want, file.get());
        filled += count;
        if (count < want) break;
        want = filled;  // the file was longer than it said: double the buffer
    }
    text.resize(filled);
    // A folder opens fine on Linux; the read is what fails.
    if (std::ferror(file.get())) ThrowFileError("read", path, errno);
    if (text.capacity() - text.size() < kChartReadPadding) text.reserve(text.size() + kChartReadPadding);
    return text;
}

void WriteChartFile(const std::filesystem::path& path, std::string_view text) {
    // Through a temporary file renamed into place: a full disk or a crash never leaves a
    // truncated chart where the old one was. The rename replaces a chart, never a device, a
    // folder or a link (saving to "/dev/null" as root must not replace the device).
    std::error_code statusError;
    const auto status = std::filesystem::symlink_status(path, statusError);
    if (!statusError && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        throw FileError("Cannot write chart file \"" + path.string() + "\": it is not a regular file.");
    }
    std::string pattern = path.string() + ".tmp-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) ThrowFileError("write", path, errno);
    const std::filesystem::path temporary = pattern;
    ::fchmod(fd, 0644);
    {
        File file(::fdopen(fd, "wb"));
        if (!file) {
            const int error = errno;
            ::close(fd);
            std::remove(temporary.c_str());
            ThrowFileError("write", path, error);
        }
        const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
        const int error = errno;
        if (std::fclose(file.release()) != 0 || !written) {
            std::remove(temporary.c_str());
            ThrowFileError("write", path, written ? errno : error);
        }
    }
    std::error_code renameError;
    std::filesystem::rename(temporary, path, renameError);
    if (renameError) {
        std::remove(temporary.c_str());
        ThrowFileError("write", path, renameError.value());
    }
}

}  // namespace Vyxora::Json
