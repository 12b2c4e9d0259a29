#pragma once

// StepMania simfiles (.sm and .ssc): the dance-single charts, their timing (offset, tempo
// changes, stops, delays) and their conversion into this game's chart format, with every note
// at the time StepMania itself would give it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "chart/ChartLimits.h"

namespace Vyxora::StepMania {

struct BeatValue {
    double beat = 0;
    double value = 0;  // beats per minute, or seconds
};

struct Timing {
    double offsetSeconds = 0;     // #OFFSET: the song time of beat 0 is -offset
    std::vector<BeatValue> bpms;  // #BPMS, by beat
    std::vector<BeatValue> stops;   // #STOPS (or #FREEZES): the song halts after notes on the beat
    std::vector<BeatValue> delays;  // #DELAYS: the song halts before notes on the beat

    // Seconds from the start of the audio at which `beat` is played.
    double SecondsAt(double beat) const;
};

struct StepChart {
    std::string stepsType;   // "dance-single", ...
    std::string difficulty;  // "Beginner", "Easy", "Medium", "Hard", "Challenge", "Edit"
    std::string description;
    std::string meter;
    std::string noteData;
    Timing timing;           // the song's, or the chart's own in an .ssc with split timing
};

struct SimFile {
    std::string title;
    std::string artist;
    std::string credit;
    std::string music;  // relative to the simfile's folder
    // #SAMPLESTART and #SAMPLELENGTH in seconds; negative when not given (or not a number).
    double sampleStartSeconds = -1;
    double sampleLengthSeconds = -1;
    // #JACKET, #BANNER and #BACKGROUND pictures, relative to the folder; empty when not given.
    std::string jacket;
    std::string banner;
    std::string background;
    Timing timing;
    std::vector<StepChart> charts;
};

// Throws std::runtime_error naming what is wrong (a tempo that is not a positive number, ...).
SimFile ParseSimFile(std::string_view text);

struct ConvertedChart {
    std::string difficulty;  // the name the chart file takes (before stripping and lower case)
    std::string json;        // the chart in this game's format
    int taps = 0;
    int holds = 0;  // rolls included
    int rolls = 0;
    int mines = 0;  // left out
    int lifts = 0;  // left out
    int fakes = 0;  // left out
    int beforeStart = 0;  // notes before the audio starts, left out
    double firstNoteMs = 0;
    double lastNoteMs = 0;
};

// The most measures a converted chart may have: what an hour holds at the fastest tempo the
// game plays, four beats a measure.
inline constexpr std::size_t kMaxMeasures =
    static_cast<std::size_t>(ChartLimits::kMaxNoteTimeMs / (4 * 60000.0 / static_cast<double>(ChartLimits::kMaxBpm)));

// One chart in this game's format: the player's notes, one section per measure up to the last
// note; nothing for the opponent. Holds longer than the game plays are cut to its longest.
// Throws std::runtime_error naming the measure for note data that is not four columns a row
// and for what the game would refuse to play: a note past an hour (or never, at a tempo that
// rounds to nothing), more notes in a measure than a section takes, more measures than
// kMaxMeasures, more notes and hold pieces than a song takes, a title that is not UTF-8. So
// what it returns stays within the game's limits, and its size within theirs.
ConvertedChart ConvertChart(const StepChart& chart, const std::string& title);

}  // namespace Vyxora::StepMania
