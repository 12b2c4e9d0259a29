#pragma once

// Writes a score's chart for one difficulty as chart JSON, in the chart library's compact writer
// form, so the text reads back unchanged through the library and is written again identically.

#include <string>

#include "Composition.h"

namespace contentgen {

struct ChartNames {
    std::string player1;  // the boyfriend's character id
    std::string player2;  // the opponent's character id
    std::string songName;
};

std::string ChartJson(const Score& score, Difficulty difficulty, const ChartNames& names);

// "2000", "2187.5": a time in tenths of a millisecond as an exact decimal.
std::string TenthsText(std::int64_t tenths);

}  // namespace contentgen
