#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace app {

// How a command that works on the player's data folder (migrate, scores, import) reads its
// arguments: "--help", "--data DIR", its own options that take a value, and at most one plain
// argument where it takes one.
struct DataCommandSyntax {
    const char* name;   // "migrate": messages start "beatduel migrate: "
    const char* usage;  // printed for --help and after a wrong argument
    std::vector<std::string> valueOptions;  // besides --data, e.g. "--song"
    bool takesPlain = false;
};

struct DataCommandArgs {
    std::optional<int> exitCode;  // set when the command ends here: 0 after --help, 2 after a wrong argument
    std::filesystem::path data;   // empty when not given
    std::map<std::string, std::string> values;  // the value options given, by name
    std::string plain;            // empty when not given
};

DataCommandArgs ReadDataCommandArgs(const std::vector<std::string>& args, const DataCommandSyntax& syntax,
                                    std::ostream& out, std::ostream& err);

}  // namespace app
