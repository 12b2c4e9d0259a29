#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// `beatduel scores [--song ASSET] [--data DIR]`: lists the finished runs of the score history,
// oldest first. Exit status: 0 listed (or nothing recorded), 1 the history cannot be read,
// 2 bad usage.
int RunScoresCommand(const std::vector<std::string>& args);
int RunScoresCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
