#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace Vyxora {
class VyxSong;
}

namespace gameplay {

// One section of a chart as practice lists it.
struct PracticeSection {
    int number = 0;        // from 1, in chart order
    float startMs = 0;     // chart time
    int playerNotes = 0;   // the player's note heads in it
};

// The chart's sections in order and where each starts: a section lasts its steps (16 when it
// gives none) at the song's tempo, and starts no later than its first note, so a chart whose
// lengths disagree with its notes still lists each section where its notes are.
std::vector<PracticeSection> PracticeSections(const Vyxora::VyxSong& chart, float stepMs);

// The times of the player's note heads, in chart order.
std::vector<float> PlayerNoteTimes(const Vyxora::VyxSong& chart);

// How many of `timesMs` fall in each of `bins` equal stretches of 0..lengthMs; a time at or
// past the end counts in the last, one before 0 in the first.
std::vector<int> NoteDensity(std::span<const float> timesMs, double lengthMs, std::size_t bins);

}  // namespace gameplay
