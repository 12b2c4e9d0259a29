#pragma once

// The chart an import writes, whatever format it read: the player's notes in this game's
// chart format, one section a measure, nothing for the opponent.

#include <cstddef>
#include <string>
#include <vector>

namespace Vyxora {

struct PlacedNote {
    std::size_t measure = 0;  // the section it goes in
    double ms = 0;            // from the start of the audio
    int lane = 0;             // 0-3
    double lengthMs = 0;      // 0: a tap
};

// The chart text of `notes` (in measure order), sections up to the last note's, at `bpm` (which
// only paces the stage's beat effects; it is rounded and kept within what a chart may ask).
// Times are written in milliseconds with three decimals at most: a microsecond is far below
// what anyone can hit, and the text reads back as the same exact decimal. Throws
// std::runtime_error when the notes and their hold pieces come to more than a song takes.
std::string ImportedChartJson(const std::vector<PlacedNote>& notes, const std::string& title, double bpm);

}  // namespace Vyxora
