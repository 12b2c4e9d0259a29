#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// `beatduel chart check|dump|save ...`, the chart author's tools. `args` are the words after
// "chart". Returns the exit status: 0 done, 1 a chart failed to read or write, 2 bad usage.
int RunChartCommand(const std::vector<std::string>& args);
// The same, printing to the given streams (results to `out`, errors and usage to `err`).
int RunChartCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
