#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace server {

// A pending run a worker holds the lease of.
struct ClaimedRun {
    std::int64_t runId = 0;
    std::string claimId;  // the lease: only its holder may give the verdict
    std::int64_t accountId = 0;
    std::string chartHash;
    std::string asset;
    int difficulty = 0;
    int rateMilli = 1000;
    std::string settings;
    std::vector<std::uint8_t> replay;
    std::int64_t claimedScore = 0;
    int attempts = 0;  // claims so far, this one included
    bool chartHeld = false;  // whether the server holds a chart of chartHash
};

struct Verdict {
    bool verified = false;
    std::string reason;  // why not, for the player; empty when verified
    std::optional<std::int64_t> score;  // what the re-play scored, when it played
    std::optional<double> accuracy;
    std::optional<int> maxCombo;
};

// Decides one run: re-plays it and compares. Workers call it one run at a time.
class RunVerifier {
public:
    virtual ~RunVerifier() = default;
    // Throws only for a failure of the machine (not of the run); the run is then claimed again.
    virtual Verdict Verify(const ClaimedRun& run) = 0;
};

}  // namespace server
