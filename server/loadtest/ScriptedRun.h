#pragma once

// A run of a song played by a script of presses (no bot), recorded by the game itself: what the
// score server's tests submit and its load test multiplies.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace server_load {

struct ScriptedRunRequest {
    std::filesystem::path game;     // the beatduel binary
    std::filesystem::path content;  // its content folder
    std::string asset;
    int difficulty = 0;
    // Each note is pressed this many ms off its time, in turn (positive late).
    std::vector<int> offsetsMs{-40, 10, 25, -5};
    // Presses where no note is near, in the widest gaps between notes: without ghost tapping
    // each costs the run a miss.
    int strayPresses = 3;
    std::filesystem::path workFolder;  // scratch: the runs' data folders, reports and script
};

struct ScriptedRun {
    std::vector<std::uint8_t> replay;  // as the game stored it with the run
    std::int64_t score = 0;            // as the game scored it while it played
    std::string chartHash;
    std::vector<std::uint8_t> botReplay;  // the bot's run of the same chart, played to find the notes
};

// The same run heard at other volumes: a replay of other bytes that plays exactly as `replay`
// (volumes change no judgement). `n` from 0 to 999999 gives distinct replays.
std::vector<std::uint8_t> VolumeVariant(std::span<const std::uint8_t> replay, int n);
// Its settings text, for the submission.
std::string VolumeVariantSettings(std::span<const std::uint8_t> replay, int n);

// Finds the song's notes from a bot run's events, presses each of them off its time by the
// offsets, and plays that script with `beatduel simulate`; the replay and score come from the
// score history the run was stored in.
platform::Result<ScriptedRun> RecordScriptedRun(const ScriptedRunRequest& request);

}  // namespace server_load
