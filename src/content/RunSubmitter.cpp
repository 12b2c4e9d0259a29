/*
 * Runs a worker thread that carries each queued run from the queue's table to the score server and
 * on to a verdict. Work alternates Pass, which walks the unfinished runs once, with a sleep whose
 * length Pass returned; Queue and SetLogin cut that sleep short through woken_ and wake_. mutex_
 * guards stop_, woken_, login_, statuses_, unfinished_ and failures_, and it is not held during a
 * request. Queue writes through mainQueue_ while the worker has a connection of its own to the
 * same file, so the table hands runs from one thread to the other and statuses_ brings the outcome
 * back.
 */
#include "content/RunSubmitter.h"

#include <algorithm>

#include "content/OnlineApi.h"
#include "platform/Log.h"
#include "platform/web/WebRequest.h"

namespace content {

using namespace std::chrono_literals;

namespace {

// An answer that says the run itself will never be taken: sending it again changes nothing.
bool RefusedForGood(long status) { return status >= 400 && status < 500 && status != 401 && status != 408 && status != 429; }

}  // namespace

// databaseFile_ is declared before mainQueue_, so it is already filled when the queue is built
// from it; the parameter has been moved from by then.
RunSubmitter::RunSubmitter(std::filesystem::path databaseFile, Timing timing)
    : databaseFile_(std::move(databaseFile)), timing_(timing), mainQueue_(databaseFile_) {
    // Started in the body, once each member the worker touches has been constructed.
    worker_ = std::thread([this] { Work(); });
}

RunSubmitter::~RunSubmitter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // A std::thread destroyed while still joinable ends the process, and the worker uses members
    // that go away after this.
    worker_.join();
}

void RunSubmitter::SetLogin(std::optional<OnlineLogin> login) {
    {
        std::lock_guard lock(mutex_);
        login_ = std::move(login);
        // The flag outlasts the notification: if the worker is inside Pass now, its next wait ends
        // at once. Clearing failures_ starts the retry delays again from the shortest.
        woken_ = true;
        failures_ = 0;
    }
    wake_.notify_all();
}

platform::Result<QueuedRun> RunSubmitter::Queue(QueuedRun run) {
    auto queued = mainQueue_.Enqueue(std::move(run));
    // A run that could not be stored gets no status and is not counted; the caller has the error.
    if (!queued) return queued;
    Publish(queued.Value(), "the server");
    {
        std::lock_guard lock(mutex_);
        // Holds until the worker's next pass sets the count from the table.
        ++unfinished_;
        woken_ = true;
        failures_ = 0;
    }
    wake_.notify_all();
    return queued;
}

std::optional<SubmissionStatus> RunSubmitter::StatusOf(const std::string& clientRunId) const {
    std::lock_guard lock(mutex_);
    const auto found = statuses_.find(clientRunId);
    if (found == statuses_.end()) return std::nullopt;
    return found->second;
}

std::size_t RunSubmitter::UnfinishedCount() const {
    std::lock_guard lock(mutex_);
    return unfinished_;
}

// Replaces the whole status, so an old waitingFor does not linger. It locks mutex_ itself, so a
// caller must not hold it.
void RunSubmitter::Publish(const QueuedRun& run, std::string waitingFor) {
    SubmissionStatus status;
    status.state = run.state;
    status.reason = run.reason;
    status.score = run.verifiedScore;
    status.waitingFor = std::move(waitingFor);
    std::lock_guard lock(mutex_);
    statuses_[run.clientRunId] = std::move(status);
}

// Polls so that stop_ is noticed within about 5 ms even during a slow transfer. On false the
// request is still running and the caller releases it.
bool RunSubmitter::WaitFor(const platform::web::WebRequest& request) const {
    while (!request.IsDone()) {
        {
            std::lock_guard lock(mutex_);
            if (stop_) return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

std::chrono::milliseconds RunSubmitter::Pass(RunQueue& queue) {
    auto runs = queue.Unfinished();
    if (!runs) {
        platform::Log::Warning("Online: " + runs.Error().Text());
        return timing_.maxRetry;
    }
    std::optional<OnlineLogin> login;
    {
        std::lock_guard lock(mutex_);
        login = login_;
        unfinished_ = runs.Value().size();
    }
    bool unreachable = false, awaitingVerdict = false;
    for (QueuedRun& run : runs.Value()) {
        {
            std::lock_guard lock(mutex_);
            if (stop_) break;
        }
        // A run with an empty account goes under whichever player is logged in to its server.
        const bool canSend = login && login->server == run.server && (run.account.empty() || run.account == login->name);
        if (!canSend) {
            Publish(run, "a log in");
            continue;
        }
        // After one failed submission, the later runs are not tried in this pass; each would only
        // wait on the same trouble.
        if (unreachable) {
            Publish(run, "the server");
            continue;
        }
        if (run.state == QueuedRunState::Queued) {
            auto request = platform::web::WebRequest::Send(SubmitRunRequest(run, login->token));
            if (!WaitFor(*request)) {
                request->Release();
                break;
            }
            const Answer answer = AnswerOf(*request);
            // The run stays Queued with no attempt counted, and SetLogin wakes the worker when
            // there is a new login.
            if (answer.reached && answer.status == 401) {
                Publish(run, "a log in");  // the login has run out: the player logs in again
                continue;
            }
            if (answer.reached && RefusedForGood(answer.status)) {
                run.state = QueuedRunState::Refused;
                run.reason = ReasonOf(answer);
                (void)queue.MarkFinished(run.clientRunId, run.state, run.reason, std::nullopt);
                Publish(run);
                continue;
            }
            auto submitted = ReadSubmit(answer);
            if (!submitted) {
                // No answer, or one of a server in trouble: it goes again with the same id.
                (void)queue.CountAttempt(run.clientRunId);
                unreachable = true;
                Publish(run, "the server");
                continue;
            }
            run.state = QueuedRunState::Submitted;
            run.runId = submitted.Value().runId;
            // A failed mark is only logged, since the runId in hand is enough to ask for the
            // verdict below.
            if (auto marked = queue.MarkSubmitted(run.clientRunId, run.runId); !marked)
                platform::Log::Warning("Online: " + marked.Error().Text());
            Publish(run);
        }
        // Reached by runs submitted just above as well as those submitted in an earlier pass.
        auto request = platform::web::WebRequest::Send(RunStatusRequest(run.server, run.runId, login->token));
        if (!WaitFor(*request)) {
            request->Release();
            break;
        }
        auto verdict = ReadRunStatus(AnswerOf(*request));
        // A status that could not be read is treated like a run still being re-played: it is asked
        // for again after verdictPoll.
        if (!verdict || verdict.Value().state == QueuedRunState::Submitted) {
            awaitingVerdict = true;
            Publish(run);
            continue;
        }
        run.state = verdict.Value().state;
        run.reason = verdict.Value().reason;
        run.verifiedScore = verdict.Value().score;
        (void)queue.MarkFinished(run.clientRunId, run.state, run.reason, run.verifiedScore);
        Publish(run);
    }
    std::lock_guard lock(mutex_);
    // Counts the copies the loop has just updated, so runs waiting for a login are included.
    unfinished_ = static_cast<std::size_t>(std::count_if(runs.Value().begin(), runs.Value().end(), [](const QueuedRun& run) {
        return run.state == QueuedRunState::Queued || run.state == QueuedRunState::Submitted;
    }));
    if (unreachable) {
        // With the default timing the waits are 1, 2, 4, 8, 16 and 32 s, then 60 s, as 64 s is
        // over maxRetry. The cap of 16 keeps the shift within an int however long the server is
        // away.
        const int shift = std::min(failures_++, 16);
        return std::min(timing_.maxRetry, timing_.firstRetry * (1 << shift));
    }
    failures_ = 0;
    if (awaitingVerdict) return timing_.verdictPoll;
    return std::chrono::hours(24);  // nothing to do until woken
}

void RunSubmitter::Work() {
    RunQueue queue(databaseFile_);
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stop_) return;
            // Cleared before the pass, not after it, so a run queued while Pass is working still
            // cuts the following wait short.
            woken_ = false;
        }
        const std::chrono::milliseconds wait = Pass(queue);
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, wait, [this] { return stop_ || woken_; });
        if (stop_) return;
    }
}

}  // namespace content
