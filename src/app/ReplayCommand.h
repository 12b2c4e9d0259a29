#pragma once

#include <string>
#include <vector>

namespace app {

// `beatduel replay RUN_ID [--report FILE] [--fps N] [--content DIR] [--data DIR]`: plays the
// replay kept with a run of the score history again, headless, and reports what it scored
// beside what was stored. Exit status: 0 the re-play equals the stored run, 1 it differs or
// was refused (the reason on standard error and in the report), 2 bad usage.
int RunReplayCommand(std::vector<std::string> args);

}  // namespace app
