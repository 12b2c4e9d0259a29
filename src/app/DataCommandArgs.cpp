/*
 * Reads the arguments shared by the data folder commands in one pass, guided by the caller's
 * syntax. It stops at --help or at the first wrong word and sets exitCode, which callers must test
 * before using the other fields.
 */
#include "app/DataCommandArgs.h"

#include <algorithm>

namespace app {

DataCommandArgs ReadDataCommandArgs(const std::vector<std::string>& args, const DataCommandSyntax& syntax,
                                    std::ostream& out, std::ostream& err) {
    DataCommandArgs read;
    const auto& options = syntax.valueOptions;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An option in last place has no value, so it falls through to the "unexpected" branch.
        const bool hasValue = i + 1 < args.size();
        if (arg == "--help") {
            out << syntax.usage;
            read.exitCode = 0;
            return read;
        }
        if (arg == "--data" && hasValue) {
            read.data = args[++i];
        } else if (hasValue && std::find(options.begin(), options.end(), arg) != options.end()) {
            read.values[arg] = args[++i];
        } else if (syntax.takesPlain && read.plain.empty() && arg.rfind("--", 0) != 0) {
            read.plain = arg;
        } else {
            err << "beatduel " << syntax.name << ": unexpected \"" << arg << "\"\n" << syntax.usage;
            read.exitCode = 2;
            return read;
        }
    }
    return read;
}

}  // namespace app
