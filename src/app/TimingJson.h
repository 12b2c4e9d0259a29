#pragma once

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <array>

#include "content/RunSummary.h"
#include "content/ScoreHistory.h"

namespace app {

// The grades as reports name them, best first.
inline constexpr const char* kGradeNames[4] = {"Sick", "Good", "Bad", "Shit"};

// Writes the key "timing" of a report: the graded presses' count, mean error and spread (null
// without presses) and their histogram (bin edges in ms, one more than the counts).
void WriteTiming(rapidjson::Writer<rapidjson::StringBuffer>& json, const content::TimingHistogram& timing);

// Writes the four grade counts as an object keyed by their names.
void WriteGrades(rapidjson::Writer<rapidjson::StringBuffer>& json, const std::array<int, 4>& counts);

// Writes what a kept run scored: "score", "grades", "misses", "maxCombo", "accuracy" and
// "meanErrorMs" (null without a graded hit).
void WriteStoredResult(rapidjson::Writer<rapidjson::StringBuffer>& json, const content::ScoreRun& run);

}  // namespace app
