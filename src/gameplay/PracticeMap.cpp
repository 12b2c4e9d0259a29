/*
 * Turns a chart into plain numbers for practice: its sections with their starts, the times of the
 * player's notes, and a histogram of times. The functions keep nothing between calls. Sections and
 * note times share one test of whose a note is, so a section's count agrees with the list of
 * times.
 */
#include "gameplay/PracticeMap.h"

#include <algorithm>
#include <cmath>

#include "chart/VyxSong.h"

namespace gameplay {
namespace {

constexpr std::int64_t kDefaultSectionSteps = 16;

// A note is the player's in a section the player owns, unless its type sends it to the other side.
bool IsPlayers(const Vyxora::VyxSection& section, const Vyxora::VyxNote& note) {
    const auto type = static_cast<std::int32_t>(note.Type);
    // Comparing the two acts as an exclusive or: type 5 in the player's section gives true !=
    // true, so that note is the other side's.
    return section.MustHitSection() != (type > 3);
}

}  // namespace

std::vector<PracticeSection> PracticeSections(const Vyxora::VyxSong& chart, float stepMs) {
    std::vector<PracticeSection> sections;
    sections.reserve(chart.Sections.size());
    // A read chart always has its song and its list of sections, one record per section.
    const auto& records = *chart.Records().song->Notes;
    double startMs = 0;
    for (std::size_t i = 0; i < chart.Sections.size(); ++i) {
        const Vyxora::VyxSection& section = *chart.Sections[i];
        PracticeSection entry;
        entry.number = static_cast<int>(i) + 1;
        entry.startMs = static_cast<float>(startMs);
        for (const auto& note : section.Notes) {
            const float time = note->Time.ToFloat();
            // Only this entry moves, not the running sum: with a section due at 2000 ms and a note
            // at 1990, it starts at 1990 and the next is still counted from 2000.
            if (std::isfinite(time)) entry.startMs = std::min(entry.startMs, std::max(0.0f, time));
            if (IsPlayers(section, *note)) ++entry.playerNotes;
        }
        sections.push_back(entry);
        std::int64_t steps = kDefaultSectionSteps;
        if (i < records.size() && records[i] && records[i]->LengthInSteps > 0) steps = records[i]->LengthInSteps;
        startMs += static_cast<double>(steps) * stepMs;
    }
    return sections;
}

std::vector<float> PlayerNoteTimes(const Vyxora::VyxSong& chart) {
    std::vector<float> times;
    for (const auto& section : chart.Sections) {
        for (const auto& note : section->Notes) {
            if (IsPlayers(*section, *note)) times.push_back(note->Time.ToFloat());
        }
    }
    return times;
}

std::vector<int> NoteDensity(std::span<const float> timesMs, double lengthMs, std::size_t bins) {
    std::vector<int> counts(bins, 0);
    // Negated so that a NaN length is turned away too.
    if (bins == 0 || !(lengthMs > 0)) return counts;
    for (const float time : timesMs) {
        if (std::isnan(time)) continue;
        const double at = std::floor(static_cast<double>(time) / lengthMs * static_cast<double>(bins));
        const double last = static_cast<double>(bins - 1);
        // Of 4 bins over 1000 ms, 250 falls in bin 1 and 1000 gives 4, clamped to 3. The clamp
        // precedes the cast because a negative or infinite value has no valid index.
        ++counts[static_cast<std::size_t>(std::clamp(at, 0.0, last))];
    }
    return counts;
}

}  // namespace gameplay
