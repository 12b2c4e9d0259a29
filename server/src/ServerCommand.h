#pragma once

#include <string>
#include <vector>

namespace server {

// `beatduel-server serve|worker|migrate|charts ...`: the process's arguments after its name;
// returns the exit code.
int RunServerCommand(const std::vector<std::string>& args);

}  // namespace server
