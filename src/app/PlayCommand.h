#pragma once

#include <string>
#include <vector>

namespace app {

// Plays the game in a window: the menu, songs and story weeks.
int RunPlayCommand(std::vector<std::string> args);

}  // namespace app
