#include "platform/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <system_error>

namespace platform {
namespace {

struct LogState {
    std::mutex mutex;
    int file = -1;
    std::string recent;
    bool echo = true;
};

LogState& State() {
    // Built on first use, so logging works even from another file's static initialiser.
    static LogState state;
    return state;
}

// One write per line on a file opened for appending: the lines of two processes may alternate
// but never cut into each other.
void AppendWhole(int fd, std::string_view line) {
    while (!line.empty()) {
        const ssize_t wrote = ::write(fd, line.data(), line.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return;  // a full disk: the log is the last thing to stop the game for
        line.remove_prefix(static_cast<std::size_t>(wrote));
    }
}

void CloseLocked(LogState& state) {
    if (state.file >= 0) ::close(state.file);
    state.file = -1;
}

// beatduel.log -> .1 -> .2 ..., the oldest dropped. A game still writing to a file moved here
// goes on writing to it under its new name.
void RotateIfLarge(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size <= Log::kMaxFileBytes) return;
    auto numbered = [&](int n) {
        std::filesystem::path old = file;
        old += "." + std::to_string(n);
        return old;
    };
    std::filesystem::remove(numbered(Log::kKeptOldFiles), error);
    for (int n = Log::kKeptOldFiles - 1; n >= 1; --n) std::filesystem::rename(numbered(n), numbered(n + 1), error);
    std::filesystem::rename(file, numbered(1), error);
}

std::string RunHeader() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return std::string("---- Run started ") + when + " (process " + std::to_string(::getpid()) + ") ----\n";
}

void Write(std::string_view prefix, std::string_view text) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (state.echo) {
        std::fwrite(prefix.data(), 1, prefix.size(), stdout);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    if (state.file >= 0) {
        std::string line;
        line.reserve(prefix.size() + text.size() + 1);
        line.append(prefix).append(text).push_back('\n');
        AppendWhole(state.file, line);
    }
    // Keep the in-memory copy bounded so a long run cannot grow it without limit.
    constexpr std::size_t kMaxRecent = 1 << 20;
    if (state.recent.size() > kMaxRecent) state.recent.erase(0, state.recent.size() / 2);
    state.recent.append(prefix).append(text).push_back('\n');
}

}  // namespace

void Log::Line(std::string_view text) { Write("", text); }
void Log::Warning(std::string_view text) { Write("Warning: ", text); }

void Log::OpenFile(const std::filesystem::path& dataFolder) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    CloseLocked(state);
    if (dataFolder.empty()) return;
    const std::filesystem::path file = dataFolder / "beatduel.log";
    RotateIfLarge(file);
    // Only into a regular file: a FIFO in its place would hold every line until read.
    state.file = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
    struct stat status {};
    if (state.file >= 0 && (::fstat(state.file, &status) != 0 || !S_ISREG(status.st_mode))) CloseLocked(state);
    if (state.file < 0) return;
    if (const int flags = ::fcntl(state.file, F_GETFL); flags >= 0) (void)::fcntl(state.file, F_SETFL, flags & ~O_NONBLOCK);
    AppendWhole(state.file, RunHeader());
}

void Log::CloseFile() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    CloseLocked(state);
}

std::string Log::Recent() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    return state.recent;
}

void Log::ClearRecent() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.recent.clear();
}

void Log::SetEcho(bool echoToStdout) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.echo = echoToStdout;
}

}  // namespace platform
