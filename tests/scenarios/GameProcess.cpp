/*
 * Runs the built game through the shell and returns its exit status with everything it printed;
 * the two streams go to fixed file names in the folder, so a second run there overwrites the first
 * one's output.
 */
#include "scenarios/GameProcess.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace scenarios {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

GameOutput RunGame(const std::string& arguments, const std::filesystem::path& dir) {
    const auto out = dir / "stdout.txt";
    const auto err = dir / "stderr.txt";
    const std::string command =
        std::string(BEATDUEL_BINARY) + " " + arguments + " > \"" + out.string() + "\" 2> \"" + err.string() + "\"";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadAll(out), ReadAll(err)};
}

}  // namespace scenarios
