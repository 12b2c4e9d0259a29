/*
 * Sends each log line to standard output, an optional file and an in-memory string, all guarded by
 * one mutex. Line and Warning both go through Write, which holds the lock for the whole entry so
 * that lines from different threads do not mix. The remaining methods take the same lock to
 * switch, read or clear those targets.
 */
#include "platform/Log.h"

#include <cstdio>
#include <fstream>
#include <mutex>

namespace platform {
namespace {

struct LogState {
    std::mutex mutex;
    std::ofstream file;
    std::string recent;
    bool echo = true;
};

LogState& State() {
    // Built on first use, so logging works even from another file's static initialiser.
    static LogState state;
    return state;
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
    if (state.file.is_open()) {
        state.file << prefix << text << '\n';
        state.file.flush();
    }
    // Keep the in-memory copy bounded so a long run cannot grow it without limit.
    constexpr std::size_t kMaxRecent = 1 << 20;
    // Checked before appending: at 1,048,577 bytes the oldest 524,288 go, leaving 524,289 plus the
    // new entry.
    if (state.recent.size() > kMaxRecent) state.recent.erase(0, state.recent.size() / 2);
    state.recent.append(prefix).append(text).push_back('\n');
}

}  // namespace

void Log::Line(std::string_view text) { Write("", text); }
void Log::Warning(std::string_view text) { Write("Warning: ", text); }

void Log::OpenFile(const std::filesystem::path& dataFolder) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // Opening a stream that is already open fails, so the previous file is closed first.
    state.file.close();
    if (dataFolder.empty()) return;
    state.file.open(dataFolder / "beatduel.log", std::ios::out | std::ios::trunc);
}

void Log::CloseFile() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.file.close();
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
