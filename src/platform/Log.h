#pragma once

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

    // Starts appending to dataFolder/beatduel.log (the file is replaced at each start so it
    // holds one run). An empty path stops writing the file.
    static void OpenFile(const std::filesystem::path& dataFolder);
    static void CloseFile();

    // Everything logged since the last ClearRecent(), one line per entry, warnings prefixed
    // with "Warning: ".
    static std::string Recent();
    static void ClearRecent();
    // Quiet mode keeps lines out of standard output (the file and Recent() still get them).
    static void SetEcho(bool echoToStdout);
};

}  // namespace platform
