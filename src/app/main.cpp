#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return app::RunCommandLine(args);
}
