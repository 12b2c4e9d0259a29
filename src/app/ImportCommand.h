#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// `beatduel import FILE.sm|FILE.ssc|FILE.osu|FILE.osz|PACK.zip|FOLDER [--data DIR] [--bundle NAME]`:
// turns StepMania simfiles and osu!mania beatmaps (also zipped) into song folders under
// "<data>/Bundles/<bundle>/". Exit status: 0 every song imported, 1 one failed, 2 bad usage.
int RunImportCommand(const std::vector<std::string>& args);
int RunImportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
