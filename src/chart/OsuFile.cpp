/*
 * Turns osu! beatmap text into a Beatmap record, and that record into this game's chart text.
 * ParseBeatmap walks the text once: a bracketed header sets how the lines below it are read, and a
 * LineReader made for the current line puts its number into errors. ConvertBeatmap first asks
 * RefusalReason, then lays out measures from the uninherited timing points, gives each playable
 * object a measure, a lane and a length, and hands the time-ordered notes to ImportedChartJson.
 * The two steps share no state but the Beatmap, so the clock correction for old formats must be
 * finished before parsing returns.
 */
#include "chart/OsuFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "chart/ChartLimits.h"
#include "chart/ImportedChartJson.h"
#include "chart/StepFile.h"
#include "chart/StepFileText.h"

namespace Vyxora::Osu {
namespace {

// Both the only key count accepted and the number of columns an x is divided into.
constexpr int kLanes = 4;
// Playfield x runs 0-512; a mania column is the share of it an object's x falls in.
constexpr double kPlayfieldWidth = 512;
// A bit of the object's type, tested with & because other bits may be set beside it: a type of 5
// still counts as a note, since 5 & 1 is 1.
constexpr int kHoldType = 128;
constexpr int kNoteType = 1;
// Beatmaps before this version were timed against an audio clock 24 ms ahead of today's.
constexpr int kFirstVersionWithoutLeadOffset = 5;
constexpr double kOldVersionOffsetMs = 24;

// Gives a view into the same characters, so it lives no longer than the text passed in. Taking off
// '\r' is what lets files with Windows line ends match keys and headers exactly.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Empty parts are kept so that a field's index stays its position: "5,,7" gives "5", "" and "7".
// Empty text gives one empty part, so the result has at least one element. The parts are views
// into `text`.
std::vector<std::string_view> Split(std::string_view text, char by) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(by, start);
        parts.push_back(Trim(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start)));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// For messages only: %g keeps six significant digits, so 4 shows as "4" and 1234567 as
// "1.23457e+06".
std::string Shown(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// Number reading for one line of the file, whose number, counted from 1, leads the message of
// whatever it refuses.
class LineReader {
public:
    explicit LineReader(std::size_t line) : line_(line) {}

    [[noreturn]] void Fail(const std::string& why) const {
        throw std::runtime_error("line " + std::to_string(line_) + ": " + why);
    }

    // The whole field has to be the number: "12ms" stops before the end and is refused, as is an
    // empty field. from_chars takes no leading '+', so that is stepped over first, and it does
    // accept "inf" and "nan", which the finite check turns away.
    double Number(std::string_view text, const char* what) const {
        double value = 0;
        const char* begin = text.data();
        const char* end = text.data() + text.size();
        if (begin != end && *begin == '+') ++begin;
        const auto result = std::from_chars(begin, end, value);
        if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
            Fail(std::string(what) + " \"" + StepMania::CutUtf8(text, 32) + "\" is not a number");
        return value;
    }

    // Reads by way of a double, so "4.0" and "1e2" pass as 4 and 100 while "4.5" fails. The limit
    // of 1e9 keeps the cast within a 32-bit int.
    int Integer(std::string_view text, const char* what) const {
        const double value = Number(text, what);
        if (value != std::floor(value) || std::fabs(value) > 1e9)
            Fail(std::string(what) + " \"" + std::string(text) + "\" is not a whole number");
        return static_cast<int>(value);
    }

private:
    std::size_t line_;
};

enum class Section { None, General, Metadata, Difficulty, Events, TimingPoints, HitObjects, Other };

// Names are matched with their exact case. An unknown one gives Other, whose lines the parser
// passes over until the next header.
Section SectionNamed(std::string_view name) {
    if (name == "General") return Section::General;
    if (name == "Metadata") return Section::Metadata;
    if (name == "Difficulty") return Section::Difficulty;
    if (name == "Events") return Section::Events;
    if (name == "TimingPoints") return Section::TimingPoints;
    if (name == "HitObjects") return Section::HitObjects;
    return Section::Other;
}

const char* ModeName(int mode) {
    switch (mode) {
        case 0: return "osu!standard";
        case 1: return "osu!taiko";
        case 2: return "osu!catch";
        case 3: return "osu!mania";
        default: return "unknown";
    }
}

}  // namespace

// A single pass over the lines. Values that must wait for the rest of the file, the Unicode names
// and the clock correction, are applied after the loop.
Beatmap ParseBeatmap(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    Beatmap map;
    Section section = Section::None;
    std::string titleUnicode, artistUnicode;
    bool sawHeader = false;
    std::size_t lineNumber = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = Trim(text.substr(start, end - start));
        // Moved on before any `continue` below, so a skipped line cannot stall the loop. On a last
        // line without a line break this goes past the end and stops it.
        start = end + 1;
        // Blank and comment lines count too, so the number in an error is the one a text editor
        // shows.
        ++lineNumber;
        const LineReader read(lineNumber);
        if (line.empty() || line.substr(0, 2) == "//") continue;
        // The first line that is neither blank nor a comment must be the format header; nothing
        // else is read before it.
        if (!sawHeader) {
            constexpr std::string_view kHeader = "osu file format v";
            if (line.substr(0, kHeader.size()) != kHeader)
                throw std::runtime_error("not an osu! beatmap: it does not start with \"osu file format v\"");
            map.formatVersion = read.Integer(line.substr(kHeader.size()), "the format version");
            sawHeader = true;
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            section = SectionNamed(line.substr(1, line.size() - 2));
            continue;
        }
        if (section == Section::General || section == Section::Metadata || section == Section::Difficulty) {
            // Only the first colon separates, so "Title:Re: Start" gives the key "Title" and the
            // value "Re: Start".
            const std::size_t colon = line.find(':');
            if (colon == std::string_view::npos) continue;
            const std::string_view key = Trim(line.substr(0, colon));
            const std::string value(Trim(line.substr(colon + 1)));
            // The keys are looked up alike in all three sections, and a repeated key replaces the
            // earlier value. CircleSize stays a double, so 4.5 keys is not rounded to 4 and
            // accepted.
            if (key == "AudioFilename") map.audioFilename = value;
            else if (key == "PreviewTime") map.previewMs = read.Number(value, "PreviewTime");
            else if (key == "Mode") map.mode = read.Integer(value, "Mode");
            else if (key == "Title") map.title = value;
            else if (key == "TitleUnicode") titleUnicode = value;
            else if (key == "Artist") map.artist = value;
            else if (key == "ArtistUnicode") artistUnicode = value;
            else if (key == "Creator") map.creator = value;
            else if (key == "Version") map.version = value;
            else if (key == "CircleSize") map.keys = read.Number(value, "CircleSize");
        } else if (section == Section::Events) {
            // The background picture: 0,0,"file"[,x,y]. Other events (videos, breaks) are not read.
            const auto fields = Split(line, ',');
            // The first picture found is kept, since later ones see a background that is no longer
            // empty.
            if (map.background.empty() && fields.size() >= 3 && Trim(fields[0]) == "0") {
                std::string_view file = Trim(fields[2]);
                // The length check keeps a lone quote mark from counting as both the opening and
                // the closing one.
                if (file.size() >= 2 && file.front() == '"' && file.back() == '"') file = file.substr(1, file.size() - 2);
                map.background = std::string(file);
            }
        } else if (section == Section::TimingPoints) {
            // time,beatLength,meter,sampleSet,sampleIndex,volume,uninherited,effects; old
            // beatmaps stop after the first few, and mark inherited points by a negative beat.
            const auto fields = Split(line, ',');
            if (fields.size() < 2) read.Fail("a timing point needs a time and a beat length");
            TimingPoint point;
            point.ms = read.Number(fields[0], "the timing point time");
            point.beatLength = read.Number(fields[1], "the beat length");
            // A missing or empty meter leaves the default of 4 beats.
            if (fields.size() > 2 && !fields[2].empty()) point.meter = read.Integer(fields[2], "the meter");
            // The flag decides when the line has one; otherwise the sign of the beat does, so
            // "1000,-100" is inherited and "1000,500" is not.
            point.uninherited = fields.size() > 6 && !fields[6].empty() ? read.Integer(fields[6], "uninherited") != 0
                                                                          : point.beatLength >= 0;
            // Tempo and measure length are divided by later on, so an uninherited point needs a
            // beat above 0 and a meter of at least 1. Inherited points skip both checks because
            // the conversion leaves them out.
            if (point.uninherited && !(point.beatLength > 0))
                read.Fail("a timing point with a beat of " + Shown(point.beatLength) + " ms");
            if (point.uninherited && point.meter < 1) read.Fail("a timing point with " + std::to_string(point.meter) + " beats a measure");
            map.timingPoints.push_back(point);
        } else if (section == Section::HitObjects) {
            // x,y,time,type,hitSound,objectParams,hitSample; a mania hold's params start "endTime:".
            const auto fields = Split(line, ',');
            if (fields.size() < 5) read.Fail("a hit object needs x, y, time, type and hit sound");
            HitObject object;
            object.x = read.Number(fields[0], "x");
            object.ms = read.Number(fields[2], "the time");
            object.type = read.Integer(fields[3], "the type");
            // The end time is the part before the first colon: "1500:0:0:0:0:" gives 1500. Without
            // a colon the whole field is taken.
            if (object.type & kHoldType) {
                if (fields.size() < 6) read.Fail("a hold needs its end time");
                object.endMs = read.Number(Trim(fields[5].substr(0, fields[5].find(':'))), "the end time");
            }
            // Objects of other kinds are kept as well; ConvertBeatmap counts them when it leaves
            // them out.
            map.hitObjects.push_back(object);
        }
    }
    if (!sawHeader) throw std::runtime_error("not an osu! beatmap: it is empty");
    // Done after the loop so that the Unicode names win wherever they stand in the file.
    if (!titleUnicode.empty()) map.title = titleUnicode;
    if (!artistUnicode.empty()) map.artist = artistUnicode;
    // Points and objects move together, so a note keeps its place in its measure: in a version 4
    // file a note at 1000 ms and a point at 0 ms become 1024 and 24. A negative preview time means
    // none was given and must stay negative.
    if (map.formatVersion < kFirstVersionWithoutLeadOffset) {
        for (auto& point : map.timingPoints) point.ms += kOldVersionOffsetMs;
        for (auto& object : map.hitObjects) object.ms += kOldVersionOffsetMs, object.endMs += kOldVersionOffsetMs;
        if (map.previewMs >= 0) map.previewMs += kOldVersionOffsetMs;
    }
    return map;
}

// The mode is checked first because CircleSize is a key count only in mania; in another mode a
// message about keys would mislead.
std::string RefusalReason(const Beatmap& beatmap) {
    if (beatmap.mode != 3)
        return std::string("an ") + ModeName(beatmap.mode) + " beatmap (Mode " + std::to_string(beatmap.mode) +
               "); only osu!mania 4-key beatmaps are read";
    if (beatmap.keys != kLanes) return "a " + Shown(beatmap.keys) + "-key beatmap; only 4-key beatmaps are read";
    return {};
}

// Works in three steps: measures from the timing points, notes from the objects, then the order
// and the section limit. The limits are checked while notes are gathered, so an oversized beatmap
// stops early.
ConvertedBeatmap ConvertBeatmap(const Beatmap& beatmap, const std::string& title) {
    if (const std::string refused = RefusalReason(beatmap); !refused.empty()) throw std::runtime_error(refused);
    if (!StepMania::IsUtf8(title)) throw std::runtime_error("the title is not UTF-8 text");

    // The measures: each uninherited point starts one, and they run at its beat and meter until
    // the next. A measure cut short by the next point still counts.
    struct Segment {
        double ms;
        double measureMs;
        // The song-wide number of the measure that starts at `ms`. It is a double because a very
        // short beat can give more measures than an integer holds.
        double firstMeasure;
    };
    std::vector<TimingPoint> points;
    for (const auto& point : beatmap.timingPoints)
        if (point.uninherited) points.push_back(point);
    if (points.empty()) throw std::runtime_error("it has no uninherited timing point to give its tempo");
    // Stable, so points at the same time keep their file order. The later one then governs the
    // notes, since the look-up below takes the last segment that has started.
    std::stable_sort(points.begin(), points.end(), [](const TimingPoint& a, const TimingPoint& b) { return a.ms < b.ms; });
    std::vector<Segment> segments;
    for (const auto& point : points) {
        double first = 0;
        if (!segments.empty()) {
            const Segment& before = segments.back();
            // Rounds up so that a cut measure keeps its own number. With 2000 ms measures from 0
            // and a new point at 5000, 2.5 becomes 3: measures 0 to 2 belong to the first point
            // and the new one opens measure 3. The small subtraction keeps a ratio a hair above a
            // whole number from adding a measure.
            first = before.firstMeasure + std::max(0.0, std::ceil((point.ms - before.ms) / before.measureMs - 1e-9));
        }
        // The cap keeps the running count finite; a note that far along fails the measure limit
        // anyway.
        segments.push_back({point.ms, point.beatLength * point.meter, std::min(first, 1e18)});
    }
    // The search starts at the second segment, so there is always one to step back to, and a time
    // before the first point is clamped to measure 0. With the segments above, 4500 ms gives
    // floor(2.25) = 2 and 5000 ms gives 3. The small addition keeps a note on a bar line from
    // slipping into the measure before.
    auto measureAt = [&](double ms) {
        auto after = std::upper_bound(segments.begin() + 1, segments.end(), ms,
                                      [](double at, const Segment& segment) { return at < segment.ms; });
        const Segment& in = *(after - 1);
        return std::max(0.0, in.firstMeasure + std::floor((ms - in.ms) / in.measureMs + 1e-9));
    };

    ConvertedBeatmap out;
    // From the earliest point after sorting: a beat of 500 ms gives 120.
    out.bpm = 60000.0 / points.front().beatLength;
    std::vector<PlacedNote> notes;
    for (const HitObject& object : beatmap.hitObjects) {
        const bool hold = (object.type & kHoldType) != 0;
        if (!hold && !(object.type & kNoteType)) {
            ++out.otherObjects;
            continue;
        }
        // Left out before the limits are looked at, so such notes count toward none of them.
        if (object.ms < 0) {
            ++out.beforeStart;
            continue;
        }
        const std::string at = "the note at " + Shown(object.ms) + " ms";
        // Phrased as "not within" so that a time that is not a number is refused as well.
        if (!(object.ms <= ChartLimits::kMaxNoteTimeMs))
            throw std::runtime_error(at + " comes more than an hour into the song (the game plays notes up to an hour)");
        if (notes.size() >= static_cast<std::size_t>(ChartLimits::kMaxPieces))
            throw std::runtime_error("more than " + std::to_string(ChartLimits::kMaxPieces) + " notes (the game plays at most that many)");
        const double measure = measureAt(object.ms);
        // Compared while still a double: casting a value beyond the range of size_t would be
        // undefined.
        if (measure >= static_cast<double>(StepMania::kMaxMeasures))
            throw std::runtime_error(at + " is in measure " + Shown(measure) + "; a song takes " +
                                     std::to_string(StepMania::kMaxMeasures) + " measures at most");
        // Held to the lanes before it becomes a whole number: an x far off the playfield (or not
        // a number) has no int.
        const double column = std::floor(object.x * kLanes / kPlayfieldWidth);
        const int lane = !(column > 0) ? 0 : column >= kLanes - 1 ? kLanes - 1 : static_cast<int>(column);
        double length = 0;
        // A hold that ends where it starts (or before) is played as a tap.
        if (hold && object.endMs > object.ms) length = std::min(object.endMs - object.ms, ChartLimits::kMaxHoldMs);
        // Counted by the length that came out, so a hold without length adds to the taps.
        if (length > 0) ++out.holds;
        else ++out.taps;
        notes.push_back({static_cast<std::size_t>(measure), object.ms, lane, length});
    }
    // Objects may stand in any order, while ImportedChartJson needs measure order. Sorting by time
    // gives that, because a later time never falls in an earlier measure. Chords keep their file
    // order.
    std::stable_sort(notes.begin(), notes.end(), [](const PlacedNote& a, const PlacedNote& b) { return a.ms < b.ms; });
    // Counts neighbours in the same measure, which works only on the sorted list; the count starts
    // again at 1 when the measure changes.
    for (std::size_t i = 0, run = 0; i < notes.size(); ++i) {
        run = i > 0 && notes[i].measure == notes[i - 1].measure ? run + 1 : 1;
        if (run > ChartLimits::kMaxNotesPerSection)
            throw std::runtime_error("measure " + std::to_string(notes[i].measure) + ": more than " +
                                     std::to_string(ChartLimits::kMaxNotesPerSection) +
                                     " notes (the game takes at most that many a section)");
    }
    out.json = ImportedChartJson(notes, title, out.bpm);
    return out;
}

}  // namespace Vyxora::Osu
