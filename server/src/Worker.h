#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>

#include <pqxx/connection>

#include "server/RunVerifier.h"

namespace server {

struct WorkerSettings {
    std::string database;  // libpq connection string
    std::string name;      // in the verdicts' audit; host and process by default
    // How long a claim holds: a worker that dies leaves its run to others after this.
    std::chrono::seconds lease{60};
    // A run whose re-play has failed this many claims (it crashes or hangs its worker) is
    // rejected rather than claimed again.
    int maxAttempts = 3;
    std::chrono::milliseconds idlePoll{200};
};

// A verification worker: claims pending runs one at a time with FOR UPDATE SKIP LOCKED under a
// lease, has the verifier decide each, and records the verdict (and a verified run's place on
// its board) only while it still holds the lease. Any number run at once, on any machine.
class Worker {
public:
    Worker(WorkerSettings settings, RunVerifier& verifier);

    // The oldest claimable run, now leased to this worker, or none.
    std::optional<ClaimedRun> Claim();
    // Records the verdict; false when the lease was lost (it expired and another worker took
    // the run), in which case nothing is written.
    bool Finish(const ClaimedRun& run, const Verdict& verdict);
    // Gives a claim back at once (the re-play failed for a reason of this machine's).
    void Release(const ClaimedRun& run);

    // Claims and decides one run; false when none was claimable.
    bool VerifyOne();
    // Decides runs until `stop`, waiting `idlePoll` whenever none is claimable. With
    // `untilNonePending`, returns once no run is pending at all (others' leases waited out).
    // Returns how many it decided.
    long Run(const std::atomic<bool>& stop, bool untilNonePending = false);

private:
    WorkerSettings settings_;
    RunVerifier& verifier_;
    pqxx::connection connection_;
};

}  // namespace server
