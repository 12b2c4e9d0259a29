#pragma once

#include <string>
#include <vector>

namespace app {

// Dispatches the subcommands of `beatduel`; with none, plays the game in a window.
int RunCommandLine(const std::vector<std::string>& args);

}  // namespace app
