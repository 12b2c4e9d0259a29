/*
 * Runs a Python script as a child process for the life of the object. The child reports its port
 * through a file whose path it is given, and the constructor blocks until that file appears. The
 * destructor kills the child and reaps it, so no zombie stays behind.
 */
#include "support/StandInScoreServer.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace testing_support {

namespace fs = std::filesystem;

StandInScoreServer::StandInScoreServer(const fs::path& dir, int port, std::vector<std::string> flags) {
    // Counted across the process, so a second server in the same folder does not read the first
    // one's port file.
    static int count = 0;
    const fs::path portFile = dir / ("stand-in-port-" + std::to_string(++count));
    std::vector<std::string> args{"python3", BEATDUEL_STAND_IN_SCRIPT, portFile.string()};
    if (port) args.insert(args.end(), {"--port", std::to_string(port)});
    args.insert(args.end(), flags.begin(), flags.end());
    pid_ = fork();
    if (pid_ == 0) {
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        execvp("python3", argv.data());
        _exit(127);
    }
    // Gives up after 1000 waits of 10 ms, about 10 s; without a file port_ stays 0.
    for (int i = 0; i < 1000 && !fs::exists(portFile); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream(portFile) >> port_;
}

StandInScoreServer::~StandInScoreServer() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

int FreeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 in the address makes the kernel choose a free one, which getsockname then reads back.
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

}  // namespace testing_support
