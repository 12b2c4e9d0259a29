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
#include "platform/RegularFile.h"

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
    // A chart named by a player may be a FIFO or a device: refused, never waited on.
    auto read = platform::ReadRegularFile(path, platform::kMaxOutsideFileBytes, kChartReadPadding);
    if (!read) {
        const platform::FileReadFailure& failure = read.Error();
        if (failure.systemError != 0) ThrowFileError("read", path, failure.systemError);
        throw FileError("Cannot read chart file \"" + path.string() + "\": " + failure.reason + ".");
    }
    return std::move(read).Value();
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
