/*
 * Implements the chart tools: the first word picks an action, the rest go to Check, Dump or Save,
 * and the returned number is the exit status. Each action loads its chart through ReadSong and
 * turns a ChartError into one message plus status 1, while Usage answers wrong arguments with
 * status 2. Check and Dump ask PlaceNote which side and lane a note belongs to, so their views of
 * a chart agree. Output goes to streams handed in by the caller, with no state kept between calls.
 */
#include "app/ChartCommand.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <sstream>

#include "chart/ChartError.h"
#include "chart/ChartLimits.h"
#include "chart/ChartText.h"
#include "chart/NotePlacement.h"
#include "chart/VyxSong.h"
#include "platform/Log.h"

namespace app {
namespace {

using Vyxora::VyxSong;

constexpr const char* kUsage =
    "Usage: beatduel chart check FILE...   read each chart, print one summary line per file\n"
    "       beatduel chart dump FILE       one line per note: section, note, time, type, lane, side,\n"
    "                                      length (tab-separated; lane and side '-' when unplayable)\n"
    "       beatduel chart save [--verbose] IN OUT\n"
    "                                      read IN and write it to OUT in the compact form; the\n"
    "                                      writer's progress goes to the log (and, with --verbose,\n"
    "                                      to standard output)\n";

// Returns the status for bad usage itself, so a caller can print and leave in one statement:
// return Usage(err, ...).
int Usage(std::ostream& err, const std::string& problem) {
    err << "beatduel chart: " << problem << "\n" << kUsage;
    return 2;
}

// The message names the file: a FileError does so itself, anything else gets it in front.
void ReportError(std::ostream& err, const std::string& file, const Vyxora::ChartError& error) {
    err << "beatduel chart: ";
    if (dynamic_cast<const Vyxora::FileError*>(&error) == nullptr) err << file << ": ";
    err << error.what() << '\n';
}

// Callers keep this inside a try block for ChartError, since the constructor does the reading.
VyxSong ReadSong(const std::string& file) { return VyxSong(file, VyxSong::DataReadType::AsLocalFile); }

// The player, opponent and unplayable counts add up to the number of notes; holds overlaps the
// first two and must not be added to them.
struct NoteCounts {
    std::size_t player = 0;
    std::size_t opponent = 0;
    std::size_t holds = 0;
    std::size_t unplayable = 0;
};

NoteCounts CountNotes(const VyxSong& song) {
    NoteCounts counts;
    for (const auto& section : song.Sections) {
        for (const auto& note : section->Notes) {
            // Placement takes the section's flag as well as the note type, so a note can't be
            // judged apart from its section.
            const auto placement = Vyxora::PlaceNote(note->Type, section->MustHitSection());
            if (!placement) {
                ++counts.unplayable;
                // Leaves before the hold test, so a long note without a placement counts as
                // unplayable but not as a hold.
                continue;
            }
            // The conditional yields one of the two counters itself, not a copy, so the increment
            // lands in counts.
            ++(placement->side == Vyxora::NoteSide::Player ? counts.player : counts.opponent);
            if (note->Length > Vyxora::Decimal(0)) ++counts.holds;
        }
    }
    return counts;
}

int Check(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
    if (files.empty()) return Usage(err, "check needs at least one chart file.");
    // Once set to 1 it stays 1: a good chart later in the list doesn't hide an earlier failure.
    int status = 0;
    for (const std::string& file : files) {
        // The try block sits inside the loop so that one unreadable chart is reported and the next
        // ones are still checked.
        try {
            const VyxSong song = ReadSong(file);
            // Counting comes before the first output, so a chart that fails to load leaves no
            // half-printed summary line.
            const NoteCounts counts = CountNotes(song);
            out << file << ": ";
            if (song.SongName()) {
                out << '"' << *song.SongName() << '"';
            } else {
                out << "(no name)";
            }
            out << ", bpm " << song.Bpm() << ", speed " << song.Speed() << ", sections " << song.Sections.size()
                << ", player notes " << counts.player << ", opponent notes " << counts.opponent << ", holds "
                << counts.holds << ", unplayable notes " << counts.unplayable << '\n';
            // Limits are checked after the summary. Warnings go to the result stream and leave the
            // status alone; errors go to the error stream and make it 1.
            for (const auto& issue : Vyxora::CheckChartLimits(song.Records())) {
                const bool isError = issue.level == Vyxora::ChartIssueLevel::Error;
                (isError ? err : out) << file << ": " << (isError ? "error: " : "warning: ") << issue.message << '\n';
                if (isError) status = 1;
            }
        } catch (const Vyxora::ChartError& error) {
            ReportError(err, file, error);
            status = 1;
        }
    }
    return status;
}

int Dump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) return Usage(err, "dump takes exactly one chart file.");
    const std::string& file = args[0];
    try {
        const VyxSong song = ReadSong(file);
        // Both indices start at 0 and also count unplayable notes, so a row's first two columns
        // give the note's position in the loaded chart.
        for (std::size_t j = 0; j < song.Sections.size(); ++j) {
            const VyxSong::VyxSection& section = *song.Sections[j];
            for (std::size_t i = 0; i < section.Notes.size(); ++i) {
                const VyxSong::VyxNote& note = *section.Notes[i];
                const auto placement = Vyxora::PlaceNote(note.Type, section.MustHitSection());
                out << j << '\t' << i << '\t' << note.Time.ToString() << '\t' << static_cast<std::int32_t>(note.Type)
                    << '\t';
                if (placement) {
                    out << placement->lane << '\t'
                        << (placement->side == Vyxora::NoteSide::Player ? "player" : "opponent");
                } else {
                    // Two dashes fill lane and side, keeping seven columns in each row for tools
                    // that split on tabs.
                    out << "-\t-";
                }
                out << '\t' << note.Length.ToString() << '\n';
            }
        }
    } catch (const Vyxora::ChartError& error) {
        ReportError(err, file, error);
        return 1;
    }
    return 0;
}

// The writer's progress lines go to the log; they are printed only when asked for.
void LogProgress(const std::string& progress, bool verbose, std::ostream& out) {
    // Splits the collected text at line ends; a last line without one is still passed on.
    std::istringstream lines(progress);
    std::string line;
    while (std::getline(lines, line)) {
        platform::Log::Line(line);
        if (verbose) out << line << '\n';
    }
}

// Takes its own copy of the arguments because the flag is removed from it, after which only the
// two file names may remain.
int Save(std::vector<std::string> args, std::ostream& out, std::ostream& err) {
    // The flag may stand anywhere, as in "IN --verbose OUT". Only the first one is removed, so a
    // second would count as a file name and lead to the usage message.
    const auto flag = std::find(args.begin(), args.end(), "--verbose");
    const bool verbose = flag != args.end();
    if (verbose) args.erase(flag);
    if (args.size() != 2) return Usage(err, "save takes an input and an output chart file.");
    const std::string& input = args[0];
    const std::string& output = args[1];
    // The whole chart is read before anything is written, so a bad input leaves OUT untouched.
    std::optional<VyxSong> song;
    try {
        // The optional lets the song be built inside this try block and still exist for the
        // writing step, which reports its errors under the other file name.
        song.emplace(ReadSong(input));
    } catch (const Vyxora::ChartError& error) {
        ReportError(err, input, error);
        return 1;
    }
    // Collected in memory first, so the same text can go to the log whether the save succeeds or
    // throws.
    std::ostringstream progress;
    try {
        song->SaveSong(output, progress);
    } catch (const Vyxora::ChartError& error) {
        // What the writer reported before failing is logged ahead of the error, which shows how
        // far it got.
        LogProgress(progress.str(), verbose, out);
        ReportError(err, output, error);
        return 1;
    }
    LogProgress(progress.str(), verbose, out);
    return 0;
}

}  // namespace

int RunChartCommand(const std::vector<std::string>& args) { return RunChartCommand(args, std::cout, std::cerr); }

int RunChartCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return Usage(err, "no action given.");
    const std::string& action = args[0];
    // Skipping the first word is valid only because the empty case has returned above.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (action == "check") return Check(rest, out, err);
    if (action == "dump") return Dump(rest, out, err);
    if (action == "save") return Save(rest, out, err);
    if (action == "--help" || action == "help") {
        out << kUsage;
        return 0;
    }
    return Usage(err, "unknown action \"" + action + "\".");
}

}  // namespace app
