// The game over a data folder whose song folders hold things that are not files: it starts,
// names them, and quits when it is told to.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/TempDir.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Waits up to `seconds` for the child to end; its status, or nothing while it still runs.
std::optional<int> WaitFor(pid_t pid, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

TEST(OutsideFiles, AFifoForAChartIsNamedAndTheGameStillQuitsOnSigterm) {
    testing_support::TempDir dir;
    const fs::path data = dir.Path() / "data";
    const fs::path song = data / "Bundles" / "Mine" / "Pipe";
    Write(song / "meta.json", R"({"Song Name":"Pipe","Song Difficulties":["hard"]})");
    ASSERT_EQ(mkfifo((song / "Chart-hard.json").c_str(), 0644), 0);

    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string binary = BEATDUEL_BINARY;
    const std::string folder = data.string();
    std::vector<char*> argv{const_cast<char*>(binary.c_str()), const_cast<char*>("--data"), const_cast<char*>(folder.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // The menu logs the song folders it left out once the scan is done.
    const std::string expected = "Song folder \"Bundles/Mine/Pipe\" left out: Chart-hard.json";
    bool named = false;
    for (int i = 0; i < 600 && !named; ++i) {
        named = ReadAll(data / "beatduel.log").find(expected) != std::string::npos;
        if (!named) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGTERM);
    std::optional<int> status = WaitFor(pid, 20);
    if (!status) {
        kill(pid, SIGKILL);
        status = WaitFor(pid, 10);
        ADD_FAILURE() << "the game did not quit on SIGTERM";
    }
    EXPECT_TRUE(named) << ReadAll(data / "beatduel.log");
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_TRUE(fs::is_fifo(song / "Chart-hard.json"));
}

}  // namespace
