#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "content/OnlineLogin.h"
#include "content/RunQueue.h"
#include "platform/Result.h"

namespace platform::web {
class WebRequest;
}

namespace content {

// What the player is told of a queued run.
struct SubmissionStatus {
    QueuedRunState state = QueuedRunState::Queued;
    std::string reason;                  // of a rejected or refused run
    std::optional<std::int64_t> score;   // the server's own, once verified
    std::string waitingFor;              // why a queued run has not gone yet ("the server", "a log in")
};

// Sends the queued runs to the score server on a thread of its own and follows each until the
// server has verified or rejected it. A run the server did not answer for is sent again later
// (waiting longer each time, up to `maxRetry`), by the same clientRunId, so a run the server took
// but whose answer was lost is still counted once. The main thread queues runs and reads what is
// known; it never waits for the network or the worker.
class RunSubmitter {
public:
    struct Timing {
        std::chrono::milliseconds firstRetry{1000};
        std::chrono::milliseconds maxRetry{60000};
        std::chrono::milliseconds verdictPoll{1000};  // while the server re-plays a run
    };

    explicit RunSubmitter(std::filesystem::path databaseFile, Timing timing);
    explicit RunSubmitter(std::filesystem::path databaseFile) : RunSubmitter(std::move(databaseFile), Timing{}) {}
    // Stops the worker (a transfer under way is cut short; its run stays queued).
    ~RunSubmitter();
    RunSubmitter(const RunSubmitter&) = delete;
    RunSubmitter& operator=(const RunSubmitter&) = delete;

    // The login runs are sent with; none, and they wait.
    void SetLogin(std::optional<OnlineLogin> login);
    // Keeps the run for good (in the queue's table) before it returns, then wakes the worker.
    platform::Result<QueuedRun> Queue(QueuedRun run);
    // What the worker last knew of the run; nothing for a run it has not seen yet.
    std::optional<SubmissionStatus> StatusOf(const std::string& clientRunId) const;
    // Runs the worker still has to see through.
    std::size_t UnfinishedCount() const;

private:
    void Work();
    // One pass over the unfinished runs; returns how long to wait before the next.
    std::chrono::milliseconds Pass(RunQueue& queue);
    void Publish(const QueuedRun& run, std::string waitingFor = {});
    // Waits for a request on the worker, giving up when stopped.
    bool WaitFor(const platform::web::WebRequest& request) const;

    std::filesystem::path databaseFile_;
    Timing timing_;
    RunQueue mainQueue_;  // the main thread's connection
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool woken_ = false;
    std::optional<OnlineLogin> login_;
    std::map<std::string, SubmissionStatus> statuses_;
    std::size_t unfinished_ = 0;
    int failures_ = 0;  // passes in a row that reached no server
    std::thread worker_;
};

}  // namespace content
