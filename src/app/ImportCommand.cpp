#include "app/ImportCommand.h"

#include <iostream>

namespace app {

int RunImportCommand(const std::vector<std::string>& args) { return RunImportCommand(args, std::cout, std::cerr); }

int RunImportCommand(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
    err << "beatduel import: not yet\n";
    return 1;
}

}  // namespace app
