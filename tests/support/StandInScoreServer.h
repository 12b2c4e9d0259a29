#pragma once

// A stand-in for the score server's run API (tests/support/score_server_stand_in.py) in a child
// process on 127.0.0.1, for tests of the game's client that need a server to misbehave on cue.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

class StandInScoreServer {
public:
    // On `port` (0: any free one), with the script's flags; waits until it listens.
    StandInScoreServer(const std::filesystem::path& dir, int port, std::vector<std::string> flags = {});
    ~StandInScoreServer();
    StandInScoreServer(const StandInScoreServer&) = delete;
    StandInScoreServer& operator=(const StandInScoreServer&) = delete;
    int Port() const { return port_; }
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// A port of 127.0.0.1 that nothing listens on now.
int FreeLoopbackPort();

}  // namespace testing_support
