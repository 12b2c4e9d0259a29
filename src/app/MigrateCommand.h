#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// `beatduel migrate [--data DIR]`: converts the old song bundles of the data folder headless,
// printing the progress texts as they change and a summary. Exit status: 0 everything
// converted, 1 something failed or was left in the old folder, 2 bad usage.
int RunMigrateCommand(const std::vector<std::string>& args);
int RunMigrateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
