#pragma once

// Plays a replay again without a window or a sound device, through the game's own song scene
// on the manual clock, and says what it scored. `beatduel replay` and the score server's
// verification workers call it; a long-lived process may call it any number of times.
//
// One call at a time: the game keeps process-wide state (settings, registered instances), so
// calls from several threads wait for each other. Each call starts from the statics' defaults
// and leaves them at their defaults (platform::ResetAllStatics) with the shared preferences
// and score history closed; nothing of a re-play is written to the data folder.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "content/RunSummary.h"
#include "gameplay/Replay.h"

namespace replay {

struct ReplayInput {
    // The replay as EncodeReplay wrote it.
    std::span<const std::uint8_t> replay;
    // The content folder holding the replay's song (for the demo: build/content).
    std::filesystem::path content;
    // The data folder of user songs and installed asset packs; none keeps the one already set
    // (platform::DataFolder). Only read.
    std::optional<std::filesystem::path> data;
    // The frame rate of the re-play. A replay comes out the same at any rate; a higher one only
    // takes longer.
    int framesPerSecond = 60;
};

// Why a replay could not be played again.
enum class ReplayRefusal {
    None,
    Unreadable,      // not a replay, truncated or damaged (DecodeReplay's reason)
    VersionDiffers,  // recorded by another build of the game
    ChartDiffers,    // the chart in the content is not the one played
    SettingsUnreadable,
    SongUnplayable,  // the song cannot be loaded, or the run did not finish
};

struct ReplayOutcome {
    ReplayRefusal refusal = ReplayRefusal::None;
    std::string reason;  // for a person; empty when the replay played

    // The replay's own record of what it was (decoded, also when refused for its version or chart).
    std::optional<gameplay::Replay> replay;

    // What the re-play scored (all zero when refused).
    std::string ended;  // "finished", "dead", "timeout" or "error"
    std::int64_t score = 0;
    std::array<int, 4> grades{};  // Sick, Good, Bad, Shit
    int misses = 0;
    int maxCombo = 0;
    int combo = 0;
    std::optional<double> accuracy;  // of a finished run, percent
    content::TimingHistogram timing;
    content::RunSummary summary;  // as the results panel would show it
    // Whether the figures equal the result the replay holds (its score, grades, misses, combos
    // and timing sums, exactly), and if not, what differs.
    bool matchesRecorded = false;
    std::string differences;

    bool Played() const { return refusal == ReplayRefusal::None; }
};

ReplayOutcome ReplayHeadless(const ReplayInput& input);

}  // namespace replay
