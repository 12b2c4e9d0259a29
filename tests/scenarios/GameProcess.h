#pragma once

#include <filesystem>
#include <string>

namespace scenarios {

// What a run of the built game printed, and how it ended.
struct GameOutput {
    int status = -1;  // the exit status, -1 when it did not exit
    std::string out, err;
};

std::string ReadAll(const std::filesystem::path& file);

// Runs the built game with `arguments` (shell words, quoted by the caller); its output is kept
// in `dir`.
GameOutput RunGame(const std::string& arguments, const std::filesystem::path& dir);

}  // namespace scenarios
