#pragma once

// Songs dropped on the window: each file or folder is imported as `beatduel import` would
// import it, into the session's data folder, on a thread of its own so the game plays on. A
// notice says when it starts and what came of it; the player's songs are then scanned again
// and free play lists the new ones.

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace app {

class DropImport {
public:
    explicit DropImport(std::filesystem::path dataFolder);
    // Waits for the import under way (an archive being unpacked, a song converted); drops
    // not started yet are let go.
    ~DropImport();
    DropImport(const DropImport&) = delete;
    DropImport& operator=(const DropImport&) = delete;

    // Main thread: queues `paths` for import, each with a notice.
    void Add(const std::vector<std::string>& paths);
    // Main thread, once a frame: tells what finished and has the songs scanned again.
    void Frame();
    // Nothing queued or under way, and everything finished was told.
    bool Idle();

private:
    struct Finished {
        std::string path;
        int exitCode = 0;
        std::string report;  // the import's own words
    };
    void Work();

    std::filesystem::path dataFolder_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> waiting_;
    std::vector<Finished> finished_;
    bool busy_ = false;
    bool stopping_ = false;
    int dropped_ = 0;
    std::thread worker_;
};

// What a notice says of an import's report: the songs imported, else the first reason one failed.
std::string DropImportNotice(const std::string& path, int exitCode, const std::string& report);

}  // namespace app
