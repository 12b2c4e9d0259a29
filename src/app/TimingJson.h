#pragma once

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "content/RunSummary.h"

namespace app {

// The grades as reports name them, best first.
inline constexpr const char* kGradeNames[4] = {"Sick", "Good", "Bad", "Shit"};

// Writes the key "timing" of a report: the graded presses' count, mean error and spread (null
// without presses) and their histogram (bin edges in ms, one more than the counts).
void WriteTiming(rapidjson::Writer<rapidjson::StringBuffer>& json, const content::TimingHistogram& timing);

}  // namespace app
