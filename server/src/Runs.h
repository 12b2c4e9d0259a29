#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <pqxx/connection>

namespace server {

// A run as the game sends it, checked field by field (RunSubmissionFromJson).
struct RunSubmission {
    std::string clientRunId;  // the game's UUID for the run: sending it again is not a new run
    std::string chartHash;
    std::string asset;
    int difficulty = 0;
    int rateMilli = 1000;
    std::string settings;
    std::vector<std::uint8_t> replay;
    std::int64_t claimedScore = 0;
};

struct SubmittedRun {
    std::int64_t runId = 0;
    bool created = false;  // false: the same run was sent before, and this is that run
};

struct RunStatus {
    std::int64_t runId = 0;
    std::string status;  // pending, verified, rejected
    std::optional<std::string> reason;
    std::optional<std::int64_t> score;
    std::int64_t claimedScore = 0;
};

// Stores a run as pending for the workers. The same clientRunId or the same replay from the
// same account is the run stored before; a replay another account already sent is refused
// (409), so nobody puts a copied replay on a board under their own name.
SubmittedRun SubmitRun(pqxx::connection& connection, std::int64_t accountId, const RunSubmission& run);

// A run of the account's; 404 for another account's run or none.
RunStatus GetRunStatus(pqxx::connection& connection, std::int64_t accountId, std::int64_t runId);

}  // namespace server
