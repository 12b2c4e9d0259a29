/*
 * Runs imports one after another on a worker thread, so the main thread only queues paths and
 * later reports results. Add() puts paths in waiting_, Work() takes them off, runs the import
 * command and puts its output in finished_, and Frame() empties that list into the log, the
 * notices and a new song scan. mutex_ guards both lists and the two flags; dropped_ is used
 * without it, so Add() and Frame() have to stay on the same thread.
 */
#include "app/DropImport.h"

#include <sstream>

#include "app/ImportCommand.h"
#include "content/MenuAsyncData.h"
#include "content/UserSongs.h"
#include "platform/Log.h"
#include "platform/Notice.h"

namespace app {
namespace fs = std::filesystem;

// The thread may enter Work() before this constructor returns, so worker_ has to stay the last
// member: the mutex, the condition and the flags are then already built.
DropImport::DropImport(fs::path dataFolder) : dataFolder_(std::move(dataFolder)), worker_([this] { Work(); }) {}

DropImport::~DropImport() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.clear();
    }
    wake_.notify_all();
    worker_.join();
}

void DropImport::Add(const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    for (const auto& path : paths) {
        // Each drop is its own topic, so the same file dropped again is told again.
        platform::Notices::Post("drop-import-" + std::to_string(++dropped_),
                                "Importing " + fs::path(path).filename().string() + " ...");
        platform::Log::Line("Importing the dropped \"" + path + "\"");
    }
    {
        std::lock_guard lock(mutex_);
        waiting_.insert(waiting_.end(), paths.begin(), paths.end());
    }
    wake_.notify_all();
}

void DropImport::Work() {
    std::unique_lock lock(mutex_);
    while (true) {
        // The lock is given up while waiting and held again on return. Testing the flag and the
        // queue here also covers a wake-up sent before the wait began.
        wake_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
        if (stopping_) return;
        const std::string path = waiting_.front();
        waiting_.pop_front();
        // Set under the same lock as the pop, so Idle() can't see an empty queue while the import
        // is still to run.
        busy_ = true;
        // The import runs unlocked; otherwise Add(), Frame() and Idle() would block the main
        // thread until it ended.
        lock.unlock();
        std::ostringstream out, err;
        // Stays 1 if the import throws, and the exception's text then ends the report, where
        // DropImportNotice() looks for a cause.
        int exitCode = 1;
        try {
            exitCode = RunImportCommand({path, "--data", dataFolder_.string()}, out, err);
        } catch (const std::exception& error) {
            err << error.what() << '\n';
        }
        lock.lock();
        busy_ = false;
        finished_.push_back({path, exitCode, out.str() + err.str()});
    }
}

void DropImport::Frame() {
    std::vector<Finished> finished;
    {
        std::lock_guard lock(mutex_);
        // Swapping keeps the lock short; logging and notices work on the local list.
        finished.swap(finished_);
    }
    if (finished.empty()) return;
    bool anyImported = false;
    for (const auto& each : finished) {
        platform::Log::Line("Import of the dropped \"" + each.path + "\":\n" + each.report);
        platform::Notices::Post("drop-import-" + std::to_string(++dropped_),
                                DropImportNotice(each.path, each.exitCode, each.report));
        // Looks for a line starting with "imported ", either first in the report or after a line
        // break. The exit code isn't used, since a pack that failed in part may still have brought
        // songs.
        anyImported = anyImported || each.report.find("\nimported ") != std::string::npos ||
                      each.report.rfind("imported ", 0) == 0;
    }
    if (!anyImported) return;
    content::UserSongLibrary::Start(dataFolder_);
    if (content::MenuAsyncData* menu = content::MenuAsyncData::Instance.Get()) menu->ReloadUserBundles();
}

bool DropImport::Idle() {
    std::lock_guard lock(mutex_);
    return waiting_.empty() && !busy_ && finished_.empty();
}

// Scans the report line by line, keeping the last "import: " summary, the first "failed: " reason
// and the last non-empty line. The failure is added only when the exit code is not 0.
std::string DropImportNotice(const std::string& path, int exitCode, const std::string& report) {
    const std::string name = fs::path(path).filename().string();
    std::string summary, firstFailure, lastLine;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        if (line.rfind("import: ", 0) == 0) summary = line.substr(8);
        if (firstFailure.empty() && line.rfind("failed: ", 0) == 0) {
            // "failed: SOURCE: reason": the reason is what the player can act on.
            const std::size_t reason = line.find(": ", 8);
            // For "failed: a.osz: no audio" the search from 8 finds the colon at 13, so the text
            // from 15 on, "no audio", is kept. Without a second colon all after "failed: " is
            // kept.
            firstFailure = reason == std::string::npos ? line.substr(8) : line.substr(reason + 2);
        }
        lastLine = line;
    }
    if (summary.empty()) {
        // Nothing was imported at all: the import said why on its last line.
        if (lastLine.rfind("beatduel import: ", 0) == 0) lastLine = lastLine.substr(17);
        return "Could not import " + name + ": " + (lastLine.empty() ? "the import failed" : lastLine);
    }
    std::string text = "Imported " + name + ": " + summary;
    if (exitCode != 0 && !firstFailure.empty()) text += " (" + firstFailure + ")";
    return text;
}

}  // namespace app
