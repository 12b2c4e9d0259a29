/*
 * Checks a parsed chart against the fixed limits and returns its findings as errors and warnings.
 * CheckChartLimits() looks at the song's tempo and speed, then walks the notes section by section,
 * adding up note heads and hold pieces for a final check of the total. A finding does not stop the
 * walk, so one call reports problems from the whole chart. HoldPieces() turns a hold's length into
 * steps, whose length comes from the tempo.
 */
#include "chart/ChartLimits.h"

#include <algorithm>
#include <cmath>

#include "chart/ChartText.h"
#include "chart/Decimal.h"
#include "chart/SongApi.h"

namespace Vyxora {
namespace {

// A quarter of a beat in milliseconds: 120 bpm gives 500 * 0.25 = 125. The bpm must not be 0.
double StepMs(std::int64_t bpm) { return 60000.0 / static_cast<double>(bpm) * 0.25; }

}  // namespace

std::int64_t PlayableSpeed(std::int64_t speed) { return std::clamp(speed, ChartLimits::kMinSpeed, ChartLimits::kMaxSpeed); }

int HoldPieces(double holdMs, double stepMs) {
    // NaN and infinity are turned away first, as converting them to int would be undefined.
    if (!std::isfinite(holdMs) || !std::isfinite(stepMs) || holdMs <= 0 || stepMs <= 0) return 0;
    // Only whole steps count: 650 ms at 125 ms is 5.2, so 5 pieces. The cap on the next line is
    // applied before the cast, so a tiny step cannot overflow the int.
    const double pieces = std::floor(std::min(holdMs, ChartLimits::kMaxHoldMs) / stepMs);
    return static_cast<int>(std::min(pieces, static_cast<double>(ChartLimits::kMaxPieces)));
}

// The pointer leads into the caller's vector and is good only while that vector lives and is not
// changed.
const ChartIssue* FirstError(const std::vector<ChartIssue>& issues) {
    for (const ChartIssue& issue : issues)
        if (issue.level == ChartIssueLevel::Error) return &issue;
    return nullptr;
}

std::vector<ChartIssue> CheckChartLimits(std::string_view chartText) { return CheckChartLimits(Json::ParseChart(chartText)); }

std::vector<ChartIssue> CheckChartLimits(const Json::SongApi::Root& root) {
    std::vector<ChartIssue> issues;
    auto error = [&](std::string message) { issues.push_back({ChartIssueLevel::Error, std::move(message)}); };
    auto warning = [&](std::string message) { issues.push_back({ChartIssueLevel::Warning, std::move(message)}); };
    if (!root.song) return issues;  // the wrapper reports a chart without a song
    const Json::SongApi& song = *root.song;

    const bool bpmOk = song.Bpm >= ChartLimits::kMinBpm && song.Bpm <= ChartLimits::kMaxBpm;
    if (!bpmOk)
        error("bpm " + std::to_string(song.Bpm) + " is outside " + std::to_string(ChartLimits::kMinBpm) + " to " +
              std::to_string(ChartLimits::kMaxBpm));
    if (song.Speed < ChartLimits::kMinSpeed) {
        error("speed " + std::to_string(song.Speed) + " is below " + std::to_string(ChartLimits::kMinSpeed) +
              ": the notes would never reach the receptors");
    } else if (song.Speed > ChartLimits::kMaxSpeed) {
        warning("speed " + std::to_string(song.Speed) + " is above " + std::to_string(ChartLimits::kMaxSpeed) +
                "; it is played at " + std::to_string(ChartLimits::kMaxSpeed));
    }
    if (!song.Notes) return issues;

    // A bpm out of range is replaced by the highest one, whose step is 15 ms. This avoids a
    // division by zero and lets the note checks go on.
    const double stepMs = bpmOk ? StepMs(song.Bpm) : StepMs(ChartLimits::kMaxBpm);
    // The limits are made Decimal so that note values are compared as they were read, without
    // rounding to float first.
    const Decimal maxTime = Decimal(static_cast<std::int64_t>(ChartLimits::kMaxNoteTimeMs));
    const Decimal maxHold = Decimal(static_cast<std::int64_t>(ChartLimits::kMaxHoldMs));
    const Decimal maxType(7);
    std::int64_t pieces = 0;
    for (std::size_t j = 0; j < song.Notes->size(); ++j) {
        const auto& section = (*song.Notes)[j];
        if (!section || !section->sectionNotes) continue;
        const auto& notes = *section->sectionNotes;
        if (notes.size() > ChartLimits::kMaxNotesPerSection) {
            error("section " + std::to_string(j) + " holds " + std::to_string(notes.size()) + " notes; at most " +
                  std::to_string(ChartLimits::kMaxNotesPerSection));
        }
        for (std::size_t i = 0; i < notes.size(); ++i) {
            // An entry needs time, type and hold; a shorter or null one is passed over and adds
            // nothing to the total.
            if (!notes[i] || notes[i]->size() < 3) continue;
            const Json::NoteArray& note = *notes[i];
            const std::string where = "section " + std::to_string(j) + ", note " + std::to_string(i) + ": ";
            const Decimal& time = note[0];
            const Decimal& type = note[1];
            const Decimal& hold = note[2];
            // The IsZero() test beside IsNegative() here and below keeps a zero with a minus sign
            // from being reported.
            if (time > maxTime) {
                error(where + "time " + time.ToString() + " ms is more than an hour into the song");
            } else if (time.IsNegative() && !time.IsZero()) {
                warning(where + "time " + time.ToString() + " ms is before the song starts; it is never judged");
            }
            if (!type.IsInteger()) {
                warning(where + "type " + type.ToString() + " is not a whole number; it is played as its whole part");
            }
            // Separate from the whole-number check, so a type of -1.5 gets two warnings.
            if (type.IsNegative() && !type.IsZero()) {
                warning(where + "type " + type.ToString() + " is negative; the note is never played");
            } else if (type > maxType) {
                warning(where + "type " + type.ToString() + " is outside 0 to 7");
            }
            // The head counts as one even when its type or time was reported. At 120 bpm a 1000 ms
            // hold adds 1 + 8 = 9.
            ++pieces;
            if (hold.IsNegative() && !hold.IsZero()) {
                warning(where + "hold " + hold.ToString() + " ms is negative; it is played as a tap");
            } else if (hold > maxHold) {
                warning(where + "hold " + hold.ToString() + " ms is longer than " +
                        std::to_string(static_cast<std::int64_t>(ChartLimits::kMaxHoldMs)) + " ms; it is played as " +
                        std::to_string(static_cast<std::int64_t>(ChartLimits::kMaxHoldMs)));
                // Counted at the length that is played: at 120 bpm, 600000 / 125 = 4800 pieces.
                pieces += HoldPieces(ChartLimits::kMaxHoldMs, stepMs);
            } else {
                pieces += HoldPieces(static_cast<double>(hold.ToFloat()), stepMs);
            }
        }
    }
    // Compared after the walk, so the message can give the full total; exactly 50000 still passes.
    if (pieces > ChartLimits::kMaxPieces) {
        error("the chart asks for " + std::to_string(pieces) + " notes and hold pieces; at most " +
              std::to_string(ChartLimits::kMaxPieces));
    }
    return issues;
}

}  // namespace Vyxora
