#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"

namespace app {

// One line of a simulate input script: "T LANE down|up" or "T pause|resume", T in song-clock
// milliseconds.
struct ScriptEvent {
    long long timeMs = 0;
    enum class Kind { Down, Up, Pause, Resume } kind = Kind::Down;
    int lane = 0;
};

// The events of a script's text, in time order (lines of the same time keep their order);
// blank lines and lines starting with "#" are skipped. The error names `file` and the line.
platform::Result<std::vector<ScriptEvent>> ParseInputScript(std::string_view text, std::string_view file);

}  // namespace app
