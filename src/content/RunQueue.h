#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Result.h"

struct sqlite3;

namespace content {

// Where a queued run stands with the score server.
enum class QueuedRunState {
    Queued,     // not yet accepted by the server (or no answer yet)
    Submitted,  // accepted; the server is re-playing it
    Verified,   // the server reproduced the score
    Rejected,   // the server re-played it and did not (reason says why)
    Refused,    // the server would not take it at all (reason says why); never sent again
};
std::string_view QueuedRunStateName(QueuedRunState state);

// A finished run to be submitted, as it is kept until the server has answered for it.
struct QueuedRun {
    std::string clientRunId;  // a UUID made when queued: the server counts a run once by it
    std::string server;       // the server address it is for
    std::string account;      // the player name it is submitted under
    std::string asset;
    int difficulty = 0;
    double rate = 1.0;
    std::string chartHash;
    std::string settingsText;
    std::vector<std::uint8_t> replay;
    std::int64_t claimedScore = 0;
    std::string queuedAt;
    QueuedRunState state = QueuedRunState::Queued;
    std::string runId;    // the server's, once submitted
    std::string reason;   // of a rejected or refused run
    std::optional<std::int64_t> verifiedScore;
    int attempts = 0;     // sends that got no answer
};

// A random version-4 UUID, as 36 characters.
std::string NewClientRunId();

// The runs waiting for the score server, in the table "online_runs" of the preferences database.
// Each change is one committed transaction (write-ahead log, synchronous FULL), so a run queued
// is never lost and one the server accepted is never sent again, whatever stops the game. Each
// thread that uses the queue opens its own (SQLite connections are not shared between threads).
class RunQueue {
public:
    explicit RunQueue(std::filesystem::path databaseFile, int busyTimeoutMs = 2000);
    ~RunQueue();
    RunQueue(const RunQueue&) = delete;
    RunQueue& operator=(const RunQueue&) = delete;

    // Stores the run (making its clientRunId when empty) and returns it.
    platform::Result<QueuedRun> Enqueue(QueuedRun run);
    // Runs that still need the server: queued or submitted, oldest first.
    platform::Result<std::vector<QueuedRun>> Unfinished() const;
    platform::Result<std::optional<QueuedRun>> Find(const std::string& clientRunId) const;
    platform::Result<std::vector<QueuedRun>> All() const;

    platform::Result<void> MarkSubmitted(const std::string& clientRunId, const std::string& runId);
    platform::Result<void> MarkFinished(const std::string& clientRunId, QueuedRunState state, const std::string& reason,
                                        std::optional<std::int64_t> score);
    platform::Result<void> CountAttempt(const std::string& clientRunId);

    const std::filesystem::path& File() const { return file_; }

private:
    platform::Result<void> Open() const;
    platform::Result<std::vector<QueuedRun>> Select(const std::string& where, const std::string& key) const;
    platform::Error Fail(const std::string& what) const;

    std::filesystem::path file_;
    int busyTimeoutMs_;
    mutable sqlite3* db_ = nullptr;
};

}  // namespace content
