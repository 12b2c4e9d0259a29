#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "chart/ChartError.h"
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
    std::string text;
    char chunk[1 << 16];
    for (;;) {
        const std::size_t count = std::fread(chunk, 1, sizeof chunk, file.get());
        text.append(chunk, count);
        if (count < sizeof chunk) break;
    }
    // A folder opens fine on Linux; the read is what fails.
    if (std::ferror(file.get())) ThrowFileError("read", path, errno);
    return text;
}

void WriteChartFile(const std::filesystem::path& path, std::string_view text) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) ThrowFileError("write", path, errno);
    if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size()) ThrowFileError("write", path, errno);
    if (std::fclose(file.release()) != 0) ThrowFileError("write", path, errno);
}

}  // namespace Vyxora::Json
