#pragma once

// What free play tells of a song before it is played: its length, tempo and notes per chart.
// Worked out from the chart and the music file's headers, without decoding any sound.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vyxora {
class VyxSong;
}

namespace content {

// One chart: the player's notes (a hold counts once), from the first to the last one's end,
// and the chart's tempo range.
struct ChartFacts {
    int notes = 0;
    double firstNoteSeconds = 0;
    double lastNoteSeconds = 0;  // where the last note (or hold) ends
    double bpmMin = 0;
    double bpmMax = 0;
    // Over the span from the first note to the last note's end (a chart of one note: its count).
    double NotesPerSecond() const;
};

struct SongFacts {
    std::vector<ChartFacts> charts;  // in the song's chart order
    // The music's length; where the music cannot tell, the end of its longest chart. Negative
    // when nothing is known (a song in a pack not installed yet).
    double lengthSeconds = -1;

    bool Known() const { return !charts.empty(); }
    double BpmMin() const;
    double BpmMax() const;
    int MostNotes() const;
};

ChartFacts FactsOfChart(const Vyxora::VyxSong& chart);
// Reads the chart text first; throws what reading the chart throws.
ChartFacts FactsOfChartText(std::string_view chartText);

// The length of an Ogg Vorbis or WAV file from its headers (Ogg: the last page's position), or
// nothing when the file is neither or cannot be read.
std::optional<double> MusicLengthSeconds(const std::filesystem::path& file);

// The facts line free play shows for one chart: "2:05 · 128 BPM · 412 notes · 3.4 notes/s"
// (a tempo range "90-180 BPM").
std::string FactsLine(const SongFacts& song, std::size_t chart);
// "2:05"; "1:02:05" past an hour; "-" when unknown.
std::string LengthText(double seconds);

}  // namespace content
