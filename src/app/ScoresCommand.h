#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// `beatduel scores [--song ASSET] [--data DIR] [--json]`: lists the finished runs of the score
// history, oldest first, with their ids and whether each keeps a replay (as a JSON array with --json). Exit status: 0 listed (or nothing recorded), 1 the history cannot be read,
// 2 bad usage.
int RunScoresCommand(const std::vector<std::string>& args);
int RunScoresCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
