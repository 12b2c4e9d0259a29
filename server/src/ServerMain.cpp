/*
 * Hands the arguments after the program name to RunServerCommand and returns its exit code.
 */
#include <string>
#include <vector>

#include "server/ServerCommand.h"

int main(int argc, char** argv) {
    return server::RunServerCommand(std::vector<std::string>(argv + 1, argv + argc));
}
