#pragma once

#include <filesystem>
#include <optional>

#include "server/RunVerifier.h"

namespace server {

// Decides runs with the game's own code: the replay is re-played headless against the content
// folder the server's charts were loaded from, and the run is verified only when that re-play
// scores exactly what was claimed, with the settings, chart and song that were submitted.
class GameRunVerifier : public RunVerifier {
public:
    // `data`: the data folder holding the content's installed asset packs (read only).
    // `framesPerSecond`: the re-play's frame rate; a run comes out the same at any rate, a lower
    // one is cheaper.
    GameRunVerifier(std::filesystem::path content, std::optional<std::filesystem::path> data, int framesPerSecond = 60);
    Verdict Verify(const ClaimedRun& run) override;

private:
    std::filesystem::path content_;
    std::optional<std::filesystem::path> data_;
    int framesPerSecond_;
};

}  // namespace server
