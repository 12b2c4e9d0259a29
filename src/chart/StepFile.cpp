/*
 * Reads StepMania .sm and .ssc files and converts one of their charts into this game's chart text.
 * ParseSimFile strips comments, cuts the text into tags and sorts them into the song and its
 * charts; it also makes sure that each chart leaves with a checked timing. ConvertChart then walks
 * the chart's measures row by row, asks a TimingMap for the time of rows that need one, joins hold
 * heads to their tails and passes the notes to ImportedChartJson. Timing is kept in beats and
 * seconds, notes in milliseconds.
 */
#include "chart/StepFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <stdexcept>

#include "chart/ChartLimits.h"
#include "chart/ImportedChartJson.h"
#include "chart/StepFileText.h"

namespace Vyxora::StepMania {
namespace {

// Returns a copy, so the result may outlive the text it came from.
std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// The cast to unsigned char is needed because toupper is undefined for negative values, which
// bytes above 127 are where char is signed.
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The text without its // comments.
std::string WithoutComments(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Two slashes start a comment wherever they stand, inside a tag's value too.
        if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
            // The line break stays: ReadTags looks for line starts to end an unclosed value, and
            // note rows are told apart by line.
            if (i < text.size()) out += '\n';
            continue;
        }
        out += text[i];
    }
    return out;
}

// One tag as read. The value keeps its spaces and line breaks, which note data needs; users of
// other tags trim it.
struct Tag {
    std::string name;  // upper case
    std::string value;
};

// "#NAME:value;" pairs in order. A value missing its ';' ends where a line starts with '#',
// as StepMania itself reads such files.
std::vector<Tag> ReadTags(const std::string& text) {
    std::vector<Tag> tags;
    std::size_t i = 0;
    // Text between tags is skipped, and a '#' with no colon anywhere after it ends the reading.
    while ((i = text.find('#', i)) != std::string::npos) {
        const std::size_t colon = text.find(':', i);
        if (colon == std::string::npos) break;
        Tag tag;
        tag.name = Upper(Trim(std::string_view(text).substr(i + 1, colon - i - 1)));
        std::size_t end = colon + 1;
        while (end < text.size() && text[end] != ';') {
            if (text[end] == '\n') {
                std::size_t next = end + 1;
                while (next < text.size() && (text[next] == ' ' || text[next] == '\t' || text[next] == '\r')) ++next;
                // Leaves `end` on the line break, so the next search finds this '#': "#TITLE:A", a
                // new line and "#ARTIST:B;" give the two values "A" and "B".
                if (next < text.size() && text[next] == '#') break;
            }
            ++end;
        }
        tag.value = text.substr(colon + 1, end - colon - 1);
        tags.push_back(std::move(tag));
        // Steps over the ';' or the line break. After a value that runs to the end of the text
        // this lies past the end, where find reports nothing and the loop stops.
        i = end + 1;
    }
    return tags;
}

// The whole trimmed text has to be one finite number; "120bpm" is refused. A leading '+' is
// stepped over since from_chars does not take it, and `what` names the tag in the message.
double Number(const std::string& text, const char* what) {
    const std::string trimmed = Trim(text);
    double value = 0;
    const char* begin = trimmed.data();
    const char* end = trimmed.data() + trimmed.size();
    if (begin != end && *begin == '+') ++begin;
    const auto result = std::from_chars(begin, end, value);
    if (trimmed.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        throw std::runtime_error(std::string(what) + ": \"" + trimmed + "\" is not a number");
    return value;
}

// A preview time: a number of seconds, 0 or more; anything else counts as not given, since a
// song plays the same without its preview.
double OptionalSeconds(const std::string& text) {
    // -1 is the mark for "not given", and a negative number ends up the same. The exception goes
    // no further, so a bad preview cannot fail the song.
    try {
        const double value = Number(text, "");
        return value >= 0 ? value : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

// "beat=value,beat=value,...".
std::vector<BeatValue> BeatList(const std::string& text, const char* tag) {
    std::vector<BeatValue> list;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string item = Trim(std::string_view(text).substr(start, comma - start));
        // Empty items are passed over, so a trailing comma does no harm.
        if (!item.empty()) {
            const std::size_t equals = item.find('=');
            if (equals == std::string::npos) throw std::runtime_error(std::string(tag) + ": \"" + item + "\" is not beat=value");
            list.push_back({Number(item.substr(0, equals), tag), Number(item.substr(equals + 1), tag)});
        }
        start = comma + 1;
    }
    // Stable, so entries on the same beat keep their file order.
    std::stable_sort(list.begin(), list.end(), [](const BeatValue& a, const BeatValue& b) { return a.beat < b.beat; });
    return list;
}

// The rules the time arithmetic rests on: at least one tempo, each above 0 because it is a
// divisor, and no negative pauses. Together they keep time from running backwards as beats rise,
// so a tail is not earlier than its head.
void CheckTiming(const Timing& timing) {
    if (timing.bpms.empty()) throw std::runtime_error("#BPMS: no tempo");
    for (const auto& bpm : timing.bpms) {
        if (!(bpm.value > 0))
            throw std::runtime_error("#BPMS: the tempo " + std::to_string(bpm.value) + " is not above 0 (warps are not supported)");
    }
    for (const auto& stop : timing.stops) {
        if (stop.value < 0) throw std::runtime_error("#STOPS: a negative stop is not supported");
    }
    for (const auto& delay : timing.delays) {
        if (delay.value < 0) throw std::runtime_error("#DELAYS: a negative delay is not supported");
    }
}

// A timing made ready for many look-ups: the seconds up to each tempo change and the stops and
// delays summed up to each, so a beat's time takes a few binary searches instead of a walk
// over every change (a simfile may have hundreds of thousands). Gives what Timing::SecondsAt
// gives.
class TimingMap {
public:
    // Needs at least one tempo, since the look-up takes the first one for granted; ConvertChart
    // checks that before building the map.
    explicit TimingMap(const Timing& timing) : offsetSeconds_(timing.offsetSeconds), bpms_(Sorted(timing.bpms)) {
        // One entry for each tempo. With 120 bpm from beat 0 and 60 bpm from beat 8, the entries
        // are 0 and 8 * 60 / 120 = 4 seconds.
        segmentStart_.push_back(0.0);
        for (std::size_t i = 0; i + 1 < bpms_.size(); ++i)
            segmentStart_.push_back(segmentStart_.back() + (bpms_[i + 1].beat - From(i)) * 60.0 / bpms_[i].value);
        Sum(timing.stops, stopBeats_, stopSums_);
        Sum(timing.delays, delayBeats_, delaySums_);
    }

    double SecondsAt(double beat) const {
        // The tempo in force: the last whose beat is before this one (the first holds before its beat too).
        const auto after = std::lower_bound(bpms_.begin() + 1, bpms_.end(), beat,
                                            [](const BeatValue& change, double at) { return change.beat < at; });
        // The search begins at the second tempo, so stepping back by one lands on a valid index.
        // Exactly on a change the earlier tempo is used, which gives the same time as the later
        // one would.
        const auto k = static_cast<std::size_t>(after - bpms_.begin()) - 1;
        // In the example above, beat 10 gives 4 + 2 * 60 / 60 = 6 seconds with no offset. A
        // positive offset makes all times earlier.
        double seconds = -offsetSeconds_ + segmentStart_[k] + (beat - From(k)) * 60.0 / bpms_[k].value;
        // Stops on earlier beats, delays on this beat or earlier.
        seconds += stopSums_[static_cast<std::size_t>(std::lower_bound(stopBeats_.begin(), stopBeats_.end(), beat) - stopBeats_.begin())];
        seconds += delaySums_[static_cast<std::size_t>(std::upper_bound(delayBeats_.begin(), delayBeats_.end(), beat) - delayBeats_.begin())];
        return seconds;
    }

private:
    // Sorts its own copy: the binary searches need beat order, and the timing passed in stays as
    // it was.
    static std::vector<BeatValue> Sorted(std::vector<BeatValue> list) {
        std::stable_sort(list.begin(), list.end(), [](const BeatValue& a, const BeatValue& b) { return a.beat < b.beat; });
        return list;
    }
    // `sums` gets one entry more than `beats`: entry i is the total of the first i values, so a
    // search position serves directly as its index. Stops of 0.5 s on beat 4 and 0.25 s on beat 8
    // give 0, 0.5 and 0.75; a note on beat 8 finds position 1 and waits 0.5, one on beat 9 waits
    // 0.75.
    static void Sum(const std::vector<BeatValue>& list, std::vector<double>& beats, std::vector<double>& sums) {
        sums.push_back(0.0);
        for (const BeatValue& each : Sorted(list)) {
            beats.push_back(each.beat);
            sums.push_back(sums.back() + each.value);
        }
    }
    // The first tempo is counted from beat 0 whatever beat it is listed at, because it also holds
    // before its own.
    double From(std::size_t i) const { return i == 0 ? 0.0 : bpms_[i].beat; }

    double offsetSeconds_;
    std::vector<BeatValue> bpms_;
    std::vector<double> segmentStart_;  // seconds from beat 0 to where each tempo starts, before the offset
    std::vector<double> stopBeats_, stopSums_;
    std::vector<double> delayBeats_, delaySums_;
};

}  // namespace

// The plain walk over all changes, adding the time spent in each tempo up to `beat`. It needs the
// tempos in beat order, while stops and delays may come in any order. A beat below 0 gives time
// before beat 0.
double Timing::SecondsAt(double beat) const {
    double seconds = -offsetSeconds;
    for (std::size_t i = 0; i < bpms.size(); ++i) {
        // The first tempo also holds before its beat.
        const double start = i == 0 ? -std::numeric_limits<double>::infinity() : bpms[i].beat;
        const double end = i + 1 < bpms.size() ? bpms[i + 1].beat : std::numeric_limits<double>::infinity();
        // Later tempos start later still, so none of them can add anything.
        if (beat <= start) break;
        const double from = i == 0 ? 0.0 : start;
        seconds += (std::min(beat, end) - from) * 60.0 / bpms[i].value;
    }
    for (const auto& stop : stops) {
        // A note on the stop's own beat is hit before the pause, hence the strict comparison; a
        // delay comes before the notes on its beat.
        if (stop.beat < beat) seconds += stop.value;
    }
    for (const auto& delay : delays) {
        if (delay.beat <= beat) seconds += delay.value;
    }
    return seconds;
}

// One loop serves both formats: in an .ssc file a NOTEDATA tag opens a chart and the tags after it
// fill that chart, while in an .sm file a single NOTES tag holds a whole chart. A repeated tag
// replaces the earlier value, lists included.
SimFile ParseSimFile(std::string_view text) {
    SimFile file;
    const std::vector<Tag> tags = ReadTags(WithoutComments(text));
    // Points into file.charts, which may move its elements when it grows. It is set anew right
    // after each chart is added through NOTEDATA, and the .sm branch adds charts only while it is
    // null.
    StepChart* chart = nullptr;  // the .ssc chart being read
    for (const auto& tag : tags) {
        // Timing tags go to the song until the first NOTEDATA and to the open chart afterwards.
        Timing& timing = chart ? chart->timing : file.timing;
        if (tag.name == "TITLE" && !chart) file.title = Trim(tag.value);
        else if (tag.name == "ARTIST" && !chart) file.artist = Trim(tag.value);
        else if (tag.name == "CREDIT" && !chart) file.credit = Trim(tag.value);
        else if (tag.name == "MUSIC" && !chart) file.music = Trim(tag.value);
        else if (tag.name == "SAMPLESTART" && !chart) file.sampleStartSeconds = OptionalSeconds(tag.value);
        else if (tag.name == "SAMPLELENGTH" && !chart) file.sampleLengthSeconds = OptionalSeconds(tag.value);
        else if (tag.name == "JACKET" && !chart) file.jacket = Trim(tag.value);
        else if (tag.name == "BANNER" && !chart) file.banner = Trim(tag.value);
        else if (tag.name == "BACKGROUND" && !chart) file.background = Trim(tag.value);
        else if (tag.name == "OFFSET") timing.offsetSeconds = Number(tag.value, "#OFFSET");
        else if (tag.name == "BPMS") timing.bpms = BeatList(tag.value, "#BPMS");
        else if (tag.name == "STOPS" || tag.name == "FREEZES") timing.stops = BeatList(tag.value, "#STOPS");
        else if (tag.name == "DELAYS") timing.delays = BeatList(tag.value, "#DELAYS");
        else if (tag.name == "NOTEDATA") {
            // An .ssc chart: its fields follow as tags of their own, its timing starts as the song's.
            file.charts.emplace_back();
            chart = &file.charts.back();
            // A copy, so the chart's own timing tags change neither the song nor other charts.
            chart->timing = file.timing;
        } else if (tag.name == "STEPSTYPE" && chart) chart->stepsType = Trim(tag.value);
        else if (tag.name == "DIFFICULTY" && chart) chart->difficulty = Trim(tag.value);
        else if (tag.name == "DESCRIPTION" && chart) chart->description = Trim(tag.value);
        else if (tag.name == "METER" && chart) chart->meter = Trim(tag.value);
        else if (tag.name == "NOTES" && chart) chart->noteData = tag.value;
        else if (tag.name == "NOTES") {
            // An .sm chart: type:description:difficulty:meter:radar:notes.
            std::vector<std::string> fields;
            std::size_t start = 0;
            // Cuts off the five leading fields only; what follows the fifth colon is note data as
            // a whole. The radar field is read past and not used.
            for (int n = 0; n < 5; ++n) {
                const std::size_t colon = tag.value.find(':', start);
                if (colon == std::string::npos) break;
                fields.push_back(Trim(std::string_view(tag.value).substr(start, colon - start)));
                start = colon + 1;
            }
            if (fields.size() < 5) throw std::runtime_error("#NOTES: a chart needs six fields separated by ':'");
            StepChart sm;
            sm.stepsType = fields[0];
            sm.description = fields[1];
            sm.difficulty = fields[2];
            sm.meter = fields[3];
            sm.noteData = tag.value.substr(start);
            // Added with an empty timing, which the last loop recognises and fills.
            file.charts.push_back(std::move(sm));
        }
    }
    // Checked once all tags are in, since a tempo may follow the charts that use it.
    CheckTiming(file.timing);
    // An .sm chart takes the song's timing, read maybe after the chart.
    for (auto& each : file.charts) {
        // No tempo marks a chart that takes the song's timing, which has passed its check already.
        // A chart with tempos of its own is checked by itself.
        if (each.timing.bpms.empty()) each.timing = file.timing;
        else CheckTiming(each.timing);
    }
    return file;
}

// Notes are gathered in file order, which is measure order already, so no sorting is needed before
// they are written. A broken limit throws and gives no partial chart.
ConvertedChart ConvertChart(const StepChart& chart, const std::string& title) {
    if (!IsUtf8(title)) throw std::runtime_error("the title is not UTF-8 text");
    ConvertedChart out;
    out.difficulty = chart.difficulty;
    // A chart need not come from ParseSimFile, and TimingMap cannot work without a tempo.
    if (chart.timing.bpms.empty()) throw std::runtime_error("#BPMS: no tempo");
    const TimingMap timing(chart.timing);
    constexpr int kColumns = 4;

    using Hit = PlacedNote;
    // Every note in one list, in measure order: empty measures cost nothing until they are
    // written, and only those up to the last note are.
    std::vector<Hit> hits;
    // The head of a hold or roll in each column, waiting for its tail.
    struct Pending {
        // An index and not a pointer, because `hits` moves its elements as it grows.
        std::size_t hit = 0;
        bool open = false;
    };
    Pending pending[kColumns];
    // Lets the first kept note set firstNoteMs whatever value it held before.
    bool first = true;

    // Hands on the rows of a measure, trimmed and without blank lines. Both passes below use it,
    // so the rows they see are the same ones.
    auto eachRow = [](std::string_view measure, auto&& use) {
        std::size_t start = 0;
        while (start <= measure.size()) {
            std::size_t end = measure.find('\n', start);
            if (end == std::string_view::npos) end = measure.size();
            const std::string line = Trim(measure.substr(start, end - start));
            if (!line.empty()) use(line);
            start = end + 1;
        }
    };
    // Takes two passes, because where a row falls depends on how many rows its measure has. The
    // first counts them and checks their width, the second places the notes.
    auto convertMeasure = [&](std::string_view text, std::size_t m) {
        std::size_t rows = 0;
        eachRow(text, [&](const std::string& line) {
            // Checked for the whole measure before any of its notes is placed; the second pass
            // relies on it when it indexes the four cells.
            if (line.size() != kColumns)
                throw std::runtime_error("measure " + std::to_string(m) + ": the row \"" + CutUtf8(line, 16) +
                                         "\" is not four columns (only dance-single charts are read)");
            ++rows;
        });
        std::size_t row = 0;
        std::size_t notesHere = 0;
        eachRow(text, [&](const std::string& cells) {
            // A measure is four beats, shared evenly by its rows: row 3 of 8 in measure 2 lies on
            // beat 4 * 2 + 4 * 3 / 8 = 9.5. `rows` cannot be 0 here, since this runs only for a
            // row that was counted.
            const double beat = 4.0 * static_cast<double>(m) + 4.0 * static_cast<double>(row++) / static_cast<double>(rows);
            // Only a row with a note or a tail needs its time.
            const bool timed = cells.find_first_of("1234") != std::string::npos;
            // The 0 for other rows is never used, since only the cells 1 to 4 look at the time.
            const double ms = timed ? timing.SecondsAt(beat) * 1000.0 : 0.0;
            for (int lane = 0; lane < kColumns; ++lane) {
                const char cell = cells[static_cast<std::size_t>(lane)];
                switch (cell) {
                    case '1':
                    case '2':
                    case '4': {
                        // Such a head is not remembered as pending, so its tail finds nothing open
                        // and is passed over.
                        if (ms < 0) {
                            ++out.beforeStart;
                            break;
                        }
                        // Phrased as "not within", so a time that is not a number is refused too.
                        if (!(ms <= ChartLimits::kMaxNoteTimeMs))
                            throw std::runtime_error("measure " + std::to_string(m) +
                                                     ": a note comes more than an hour into the song (the game plays "
                                                     "notes up to an hour)");
                        // Tested only where there is a note, so empty measures at the end of a
                        // long file do not count against it.
                        if (m >= kMaxMeasures)
                            throw std::runtime_error("measure " + std::to_string(m) + ": more than " +
                                                     std::to_string(kMaxMeasures) + " measures (what an hour holds at " +
                                                     std::to_string(ChartLimits::kMaxBpm) + " bpm)");
                        if (++notesHere > ChartLimits::kMaxNotesPerSection)
                            throw std::runtime_error("measure " + std::to_string(m) + ": more than " +
                                                     std::to_string(ChartLimits::kMaxNotesPerSection) +
                                                     " notes (the game takes at most that many a section)");
                        // Checked before adding, so the list never grows past the limit.
                        if (hits.size() >= static_cast<std::size_t>(ChartLimits::kMaxPieces))
                            throw std::runtime_error("more than " + std::to_string(ChartLimits::kMaxPieces) +
                                                     " notes (the game plays at most that many)");
                        if (cell == '1') ++out.taps;
                        if (cell == '2') ++out.holds;
                        // A roll is played as a hold, so it adds to both counts.
                        if (cell == '4') ++out.holds, ++out.rolls;
                        // The length is 0, a tap, until a tail sets it.
                        hits.push_back({m, ms, lane, 0.0});
                        // Must follow the push, since it stores the place of the note just added.
                        // A new head in a lane takes the place of one still open there.
                        if (cell != '1') pending[lane] = {hits.size() - 1, true};
                        if (first || ms < out.firstNoteMs) out.firstNoteMs = ms;
                        out.lastNoteMs = std::max(out.lastNoteMs, ms);
                        first = false;
                        break;
                    }
                    case '3':
                        // A tail with no open head in its lane is ignored.
                        if (pending[lane].open) {
                            Hit& head = hits[pending[lane].hit];
                            // The game plays a longer hold as its longest one.
                            head.lengthMs = std::min(ms - head.ms, ChartLimits::kMaxHoldMs);
                            // Catches a length that is not a number, which the minimum above lets
                            // through; it becomes the longest hold.
                            if (!(head.lengthMs >= 0)) head.lengthMs = ChartLimits::kMaxHoldMs;
                            // Uses the shortened length, so the last time is where the hold ends
                            // in play.
                            out.lastNoteMs = std::max(out.lastNoteMs, head.ms + head.lengthMs);
                            pending[lane].open = false;
                        }
                        break;
                    // Mines, lifts and fakes are counted and not placed, so they need no time.
                    case 'M': ++out.mines; break;
                    case 'L': ++out.lifts; break;
                    case 'F': ++out.fakes; break;
                    default: break;
                }
            }
        });
    };

    const std::string_view data = chart.noteData;
    std::size_t measureCount = 0;
    // Runs once more than there are commas, so text without any is one measure. An empty stretch
    // between two commas still takes a number, which keeps the measures after it at their right
    // beats.
    for (std::size_t start = 0; start <= data.size(); ++measureCount) {
        std::size_t comma = data.find(',', start);
        if (comma == std::string_view::npos) comma = data.size();
        convertMeasure(data.substr(start, comma - start), measureCount);
        // After the last measure this goes one past the end, which is what stops the loop.
        start = comma + 1;
    }

    // The whole song is given its first tempo; the notes carry exact times, so later tempo changes
    // do not move them.
    out.json = ImportedChartJson(hits, title, chart.timing.bpms.front().value);
    return out;
}

}  // namespace Vyxora::StepMania
