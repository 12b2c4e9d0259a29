#pragma once

#include <string>
#include <vector>

namespace app {

// `beatduel simulate`: one song played headless on the manual clock, with bot play or a script
// of timed presses, and a JSON report of how it went.
int RunSimulateCommand(std::vector<std::string> args);

}  // namespace app
