#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// `beatduel content check|list [DIR]`: checks a content folder or lists its catalogue. DIR (or
// `--content DIR`) defaults to the demo content of the build. `args` are the words after
// "content". Returns the exit status: 0 fine, 1 problems found or the catalogue unreadable, 2 bad
// usage.
int RunContentCommand(const std::vector<std::string>& args);
int RunContentCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
