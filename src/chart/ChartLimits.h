#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chart/SongApi.h"

namespace Vyxora {

// What a chart may ask of the game. Past these a song would take minutes to build, gigabytes of
// notes, or numbers no conversion can hold; a chart tool can write anything, so the game and the
// checks bound it here.
struct ChartLimits {
    static constexpr std::int64_t kMinBpm = 1;
    static constexpr std::int64_t kMaxBpm = 1000;
    static constexpr std::int64_t kMinSpeed = 1;
    static constexpr std::int64_t kMaxSpeed = 1000;           // faster plays at this
    static constexpr double kMaxNoteTimeMs = 3600000;         // an hour
    static constexpr double kMaxHoldMs = 600000;              // longer plays as this
    static constexpr std::size_t kMaxNotesPerSection = 1000;
    static constexpr std::int64_t kMaxPieces = 50000;         // note heads and hold pieces of a song
};

enum class ChartIssueLevel { Warning, Error };

// One thing wrong with a chart; "where" is empty or names the note ("section 3, note 12").
struct ChartIssue {
    ChartIssueLevel level = ChartIssueLevel::Error;
    std::string message;
};

// Reads the chart text (throws the chart reader's ChartError when it is no chart) and reports
// what lies outside the limits: errors for what the game refuses to play, warnings for what it
// plays clamped or never judges.
std::vector<ChartIssue> CheckChartLimits(std::string_view chartText);
// The same for records already read.
std::vector<ChartIssue> CheckChartLimits(const Json::SongApi::Root& chart);

// The first error of a list, or nothing.
const ChartIssue* FirstError(const std::vector<ChartIssue>& issues);

// The speed the game plays.
std::int64_t PlayableSpeed(std::int64_t speed);
// Hold pieces of a hold of `holdMs` at steps of `stepMs`: 0 for no hold or nonsense, at most
// what the longest allowed hold gives.
int HoldPieces(double holdMs, double stepMs);

}  // namespace Vyxora
