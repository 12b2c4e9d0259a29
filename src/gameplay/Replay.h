#pragma once

// A finished run as it can be played again: the presses on the chart's clock, the settings it
// was played with, which chart and which build. Presses are kept on chart time, never on frame
// time, so a run plays back alike at any frame rate.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace gameplay {

// A lane going down or up, at a time on the chart's clock (microseconds; the run's audio offset
// is already taken off: it is the time the press was judged at).
struct ReplayPress {
    std::int64_t chartTimeUs = 0;
    std::uint8_t lane = 0;  // 0 left, 1 down, 2 up, 3 right
    bool down = false;
    // How far past the press's time the chart had already been settled when it was judged
    // (notes gone by missed, holds' pieces taken): a press read in the frame after the one whose
    // clock passed it. Usually 0. chartTimeUs + settleLeadUs never falls from press to press.
    std::int64_t settleLeadUs = 0;
    bool operator==(const ReplayPress&) const = default;
};

// What the run scored as the game saw it, so a re-play can be checked against it.
struct ReplayResult {
    std::int64_t score = 0;
    std::array<int, 4> grades{};  // Sick, Good, Bad, Shit
    int misses = 0;
    int maxCombo = 0;
    int combo = 0;  // at the end
    // The graded presses' errors (ms, positive late): how many, their sum and sum of squares,
    // as the run added them up.
    int timingCount = 0;
    double timingSumMs = 0;
    double timingSumSquaresMs = 0;
    bool operator==(const ReplayResult&) const = default;
};

struct Replay {
    std::string gameVersion;   // platform::BuildVersion() of the build that played it
    std::string chartHash;     // SHA-256 (hex) of the chart text played
    std::string asset;         // the song's asset name
    int difficulty = 0;
    std::string settingsText;  // menu::RunSettingsText of the run's settings
    std::vector<ReplayPress> presses;  // in the order they were judged
    ReplayResult result;
    bool operator==(const Replay&) const = default;
};

// Limits that keep a stored replay small and a hostile one harmless.
inline constexpr std::size_t kMaxReplayPresses = 200'000;  // ten minutes of a press every 3 ms
inline constexpr std::size_t kMaxReplayText = 64 * 1024;   // each of the texts
inline constexpr std::size_t kMaxReplayBytes = 2 * 1024 * 1024;  // an encoded replay

// Versioned and compressed (zlib). A replay within the limits above encodes within
// kMaxReplayBytes; one beyond them encodes to nothing (an empty vector).
std::vector<std::uint8_t> EncodeReplay(const Replay& replay);
// Reads what EncodeReplay wrote. Anything else (truncated, damaged, of a newer format, beyond the
// limits) is refused with the reason; no input makes it crash or allocate beyond the limits.
platform::Result<Replay> DecodeReplay(std::span<const std::uint8_t> bytes);

}  // namespace gameplay
