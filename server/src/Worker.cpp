/*
 * Takes pending runs from the database, has the verifier re-play them and stores the outcome. Run
 * loops over VerifyOne, which calls Claim, the verifier and then Finish, or Release when the
 * verifier throws. No transaction is open during the re-play; the claim id and expiry time in the
 * run's row tie it to its worker meanwhile. Database errors are not caught here and leave Run.
 */
#include "server/Worker.h"

#include <unistd.h>

#include <chrono>
#include <thread>

#include <pqxx/pqxx>

#include "platform/Log.h"
#include "server/Accounts.h"
#include "server/Migrations.h"
#include "server/RateLimits.h"

namespace server {
namespace {

constexpr auto kSweepEvery = std::chrono::minutes(10);

std::string DefaultName() {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    return std::string(host) + ":" + std::to_string(getpid());
}

}  // namespace

// connection_ reads settings_.database, not the parameter, which has been moved from by then; this
// relies on settings_ being declared before connection_.
Worker::Worker(WorkerSettings settings, RunVerifier& verifier)
    : settings_(std::move(settings)), verifier_(verifier), connection_(settings_.database) {
    if (settings_.name.empty()) settings_.name = DefaultName();
    // A worker may start before any API instance has brought the schema up.
    ApplyMigrations(connection_);
}

// Both updates share one transaction, so a run rejected by the first is no longer pending for the
// second. With maxAttempts 3, the third claim raises attempts to 3; once that lease has expired,
// the next Claim by any worker rejects the run. A last attempt still under its lease is left
// alone.
std::optional<ClaimedRun> Worker::Claim() {
    pqxx::work work(connection_);
    // Runs that failed every claim they were given would crash the next worker too.
    work.exec_params(
        "UPDATE runs SET status = 'rejected', finished_at = now(), claim_id = NULL, claimed_until = NULL,"
        " reason = 'the run could not be re-played (' || attempts || ' attempts failed)'"
        " WHERE status = 'pending' AND attempts >= $1 AND claimed_until < now()",
        settings_.maxAttempts);
    // SKIP LOCKED passes over a row another worker is claiming at this moment instead of waiting
    // for it. The reads of row[0] to row[11] below depend on the column order of RETURNING.
    const pqxx::result rows = work.exec_params(
        "WITH next AS ("
        "  SELECT id FROM runs WHERE status = 'pending' AND (claimed_until IS NULL OR claimed_until < now())"
        "  ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED)"
        " UPDATE runs r SET claim_id = gen_random_uuid(), claimed_until = now() + $1 * interval '1 second',"
        "  attempts = r.attempts + 1"
        " FROM next WHERE r.id = next.id"
        " RETURNING r.id, r.claim_id, r.account_id, r.chart_sha256, r.asset, r.difficulty, r.rate_milli,"
        "  r.settings, r.replay, r.claimed_score, r.attempts,"
        "  EXISTS (SELECT 1 FROM charts c WHERE c.sha256 = r.chart_sha256)",
        static_cast<long long>(settings_.lease.count()));
    // Ends the row lock before the long re-play; from here on the lease keeps others off. The
    // result holds its own data and stays readable.
    work.commit();
    if (rows.empty()) return std::nullopt;
    const pqxx::row row = rows[0];
    ClaimedRun run;
    run.runId = row[0].as<std::int64_t>();
    run.claimId = row[1].as<std::string>();
    run.accountId = row[2].as<std::int64_t>();
    run.chartHash = row[3].as<std::string>();
    run.asset = row[4].as<std::string>();
    run.difficulty = row[5].as<int>();
    run.rateMilli = row[6].as<int>();
    run.settings = row[7].as<std::string>();
    const pqxx::binarystring replay(row[8]);
    run.replay.assign(replay.data(), replay.data() + replay.size());
    run.claimedScore = row[9].as<std::int64_t>();
    run.attempts = row[10].as<int>();
    run.chartHeld = row[11].as<bool>();
    return run;
}

bool Worker::Finish(const ClaimedRun& run, const Verdict& verdict) {
    pqxx::work work(connection_);
    const char* status = verdict.verified ? "verified" : "rejected";
    // The claim id decides, not the clock: a verdict that comes after the lease expired still
    // counts, as long as the run is pending and no other claim has replaced the id.
    const pqxx::result rows = work.exec_params(
        "UPDATE runs SET status = $3, verified_score = $4, accuracy = $5, max_combo = $6, reason = $7,"
        " finished_at = now(), claim_id = NULL, claimed_until = NULL"
        " WHERE id = $1 AND claim_id = $2::uuid AND status = 'pending'"
        " RETURNING submitted_at",
        run.runId, run.claimId, status, verdict.score, verdict.accuracy, verdict.maxCombo,
        verdict.verified ? std::optional<std::string>() : std::optional<std::string>(verdict.reason));
    if (rows.empty()) return false;
    // The audit row and the board entry below commit together with the status, so a failure on the
    // way stores none of them. On the board, an equal score leaves the older run in place.
    work.exec_params("INSERT INTO run_verdicts (run_id, claim_id, worker, status, reason) VALUES ($1, $2::uuid, $3, $4, $5)",
                     run.runId, run.claimId, settings_.name, status,
                     verdict.verified ? std::optional<std::string>() : std::optional<std::string>(verdict.reason));
    if (verdict.verified) {
        // The player's best on the board: this run when it beats what they had.
        work.exec_params(
            "INSERT INTO board_bests (chart_sha256, difficulty, rate_milli, account_id, run_id, score, accuracy, played_at)"
            " VALUES ($1, $2, $3, $4, $5, $6, $7, $8::timestamptz)"
            " ON CONFLICT (chart_sha256, difficulty, rate_milli, account_id) DO UPDATE SET"
            "  run_id = excluded.run_id, score = excluded.score, accuracy = excluded.accuracy,"
            "  played_at = excluded.played_at"
            " WHERE excluded.score > board_bests.score",
            run.chartHash, run.difficulty, run.rateMilli, run.accountId, run.runId, verdict.score.value_or(0),
            verdict.accuracy, rows[0][0].c_str());
    }
    work.commit();
    return true;
}

void Worker::Release(const ClaimedRun& run) {
    pqxx::work work(connection_);
    // claimed_until becomes now() rather than NULL: the test for exhausted runs in Claim compares
    // it with <, which is never true for NULL. The attempt stays counted, so a run that keeps
    // failing is rejected in the end.
    work.exec_params("UPDATE runs SET claim_id = NULL, claimed_until = now() WHERE id = $1 AND claim_id = $2::uuid",
                     run.runId, run.claimId);
    work.commit();
}

bool Worker::VerifyOne() {
    const std::optional<ClaimedRun> run = Claim();
    if (!run) return false;
    Verdict verdict;
    const auto started = std::chrono::steady_clock::now();
    try {
        verdict = verifier_.Verify(*run);
    } catch (const std::exception& error) {
        platform::Log::Warning("worker: run " + std::to_string(run->runId) + " could not be re-played here: " + error.what());
        Release(*run);
        // True means a run was claimed, so Run goes for the next one without waiting.
        return true;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    if (!Finish(*run, verdict)) {
        platform::Log::Warning("worker: the lease on run " + std::to_string(run->runId) +
                               " ran out before its verdict; another worker has it");
    } else {
        platform::Log::Line("worker: run " + std::to_string(run->runId) +
                            (verdict.verified ? " verified, score " + std::to_string(*verdict.score)
                                              : " rejected: " + verdict.reason) +
                            " (" + std::to_string(ms.count()) + " ms)");
    }
    return true;
}

long Worker::Run(const std::atomic<bool>& stop, bool untilNonePending) {
    long decided = 0;
    // Set back by a whole interval so that the first pass sweeps at once.
    auto lastSweep = std::chrono::steady_clock::now() - kSweepEvery;
    // The flag is read between runs, so a re-play in progress finishes first.
    while (!stop.load()) {
        if (std::chrono::steady_clock::now() - lastSweep >= kSweepEvery) {
            // Someone has to drop what has outlived its use; any worker will do, twice is harmless.
            Accounts::PruneSessions(connection_);
            SharedRateLimiter::Prune(connection_);
            lastSweep = std::chrono::steady_clock::now();
        }
        if (VerifyOne()) {
            ++decided;
            continue;
        }
        if (untilNonePending) {
            // Runs leased to other workers count too, since they may come back. The transaction
            // object ends with the block, as a connection takes one at a time.
            pqxx::nontransaction work(connection_);
            if (work.exec("SELECT 1 FROM runs WHERE status = 'pending' LIMIT 1").empty()) break;
        }
        std::this_thread::sleep_for(settings_.idlePoll);
    }
    return decided;
}

}  // namespace server
