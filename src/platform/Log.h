#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The platform log: plain lines and warnings, written to standard output and, once a data
// folder is known, appended to "beatduel.log" in it. Callable from any thread. Tests read
// the recent lines back through Recent().
class Log {
public:
    static void Line(std::string_view text);
    static void Warning(std::string_view text);

    // Starts appending to dataFolder/beatduel.log, after a header line with the time and the
    // process, so a run never wipes what another (a game still running, a simulate on the same
    // folder) has written. Each line goes in one append, whole. A log grown past kMaxFileBytes
    // is first moved to beatduel.log.1 (and the older ones to .2 and .3, the oldest dropped).
    // An empty path stops writing the file.
    static void OpenFile(const std::filesystem::path& dataFolder);
    static constexpr std::uintmax_t kMaxFileBytes = 4u << 20;
    static constexpr int kKeptOldFiles = 3;
    static void CloseFile();

    // Everything logged since the last ClearRecent(), one line per entry, warnings prefixed
    // with "Warning: ".
    static std::string Recent();
    static void ClearRecent();
    // Quiet mode keeps lines out of standard output (the file and Recent() still get them).
    static void SetEcho(bool echoToStdout);
};

}  // namespace platform
