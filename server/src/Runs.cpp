/*
 * Stores submitted runs and reports on them to the account that sent them. SubmitRun can be
 * repeated: the insert gives way to a run already there, and a second query then decides whether
 * that is the same run or a conflict. GetRunStatus later reads the row by the returned id.
 */
#include "server/Runs.h"

#include <pqxx/pqxx>

#include "server/RequestError.h"
#include "server/Sodium.h"

namespace server {

SubmittedRun SubmitRun(pqxx::connection& connection, std::int64_t accountId, const RunSubmission& run) {
    const std::string digest = Sha256Raw(std::string_view(reinterpret_cast<const char*>(run.replay.data()), run.replay.size()));
    const pqxx::binarystring digestBytes(digest.data(), digest.size());
    pqxx::work work(connection);
    const pqxx::result inserted = work.exec_params(
        "INSERT INTO runs (account_id, client_run_id, chart_sha256, asset, difficulty, rate_milli, settings,"
        " replay, replay_sha256, claimed_score)"
        " VALUES ($1, $2::uuid, $3, $4, $5, $6, $7, $8, $9, $10) ON CONFLICT DO NOTHING RETURNING id",
        accountId, run.clientRunId, run.chartHash, run.asset, run.difficulty, run.rateMilli, run.settings,
        pqxx::binarystring(run.replay.data(), run.replay.size()), digestBytes, run.claimedScore);
    if (!inserted.empty()) {
        work.commit();
        return {inserted[0][0].as<std::int64_t>(), true};
    }
    // What it collided with: this account's run of that id, or that replay from anyone.
    const pqxx::result existing = work.exec_params(
        "SELECT id, account_id, replay_sha256 = $3 FROM runs"
        " WHERE (account_id = $1 AND client_run_id = $2::uuid) OR replay_sha256 = $3"
        " ORDER BY (account_id = $1 AND client_run_id = $2::uuid) DESC LIMIT 1",
        accountId, run.clientRunId, digestBytes);
    // Two different rows can match; the account's own run of that id sorts first, as true comes
    // before false under DESC, so a reused id is reported ahead of another player's replay.
    work.commit();
    // The insert met a row that the query did not find, for instance one deleted in between, so
    // neither answer below can be given.
    if (existing.empty()) throw RequestError(503, "the run could not be stored; send it again");
    const pqxx::row row = existing[0];
    if (row[1].as<std::int64_t>() != accountId)
        throw RequestError(409, "this replay was already submitted by another player");
    if (!row[2].as<bool>()) throw RequestError(409, "this clientRunId was already used for a different run");
    // The same replay sent again, even under a new clientRunId, gets the first run's id; false
    // says nothing was stored.
    return {row[0].as<std::int64_t>(), false};
}

RunStatus GetRunStatus(pqxx::connection& connection, std::int64_t accountId, std::int64_t runId) {
    pqxx::work work(connection);
    const pqxx::result rows = work.exec_params(
        "SELECT status, reason, verified_score, claimed_score FROM runs WHERE id = $1 AND account_id = $2", runId,
        accountId);
    work.commit();
    // A run of another account gives the same 404 as one that does not exist.
    if (rows.empty()) throw RequestError(404, "no such run");
    RunStatus status;
    status.runId = runId;
    status.status = rows[0][0].as<std::string>();
    if (!rows[0][1].is_null()) status.reason = rows[0][1].as<std::string>();
    if (!rows[0][2].is_null()) status.score = rows[0][2].as<std::int64_t>();
    status.claimedScore = rows[0][3].as<std::int64_t>();
    return status;
}

}  // namespace server
