/*
 * Turns a list of placed notes into the text of a chart, built by plain string appends. The tempo
 * is settled first, because the step length and the piece count depend on it. The count can reject
 * the song before any text is built, and one pass over the notes then fills the sections in order.
 */
#include "chart/ImportedChartJson.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "chart/ChartLimits.h"

namespace Vyxora {
namespace {

// The point from "%.3f" stops the zero trimming, so 100.000 becomes 100, not 1. A tiny negative
// such as -0.0001 shrinks to "-0" and is written as 0.
std::string Millis(double ms) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", ms);
    std::string text = buffer;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    if (text == "-0") text = "0";
    return text;
}

// Bytes of 0x80 and up pass through unchanged; without the unsigned cast, a signed char would make
// them look like control characters.
std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

std::string ImportedChartJson(const std::vector<PlacedNote>& notes, const std::string& title, double bpm) {
    // NaN would pass through the clamp, so any non-finite tempo, even infinity, becomes the
    // minimum.
    const double rounded = std::isfinite(bpm) ? std::round(bpm) : static_cast<double>(ChartLimits::kMinBpm);
    const auto songBpm = static_cast<std::int64_t>(
        std::clamp(rounded, static_cast<double>(ChartLimits::kMinBpm), static_cast<double>(ChartLimits::kMaxBpm)));

    // A quarter of a beat at the rounded tempo: 120 gives 125 ms.
    const double stepMs = 60000.0 / static_cast<double>(songBpm) * 0.25;
    std::int64_t pieces = 0;
    for (const PlacedNote& note : notes) pieces += 1 + HoldPieces(note.lengthMs, stepMs);
    if (pieces > ChartLimits::kMaxPieces)
        throw std::runtime_error("its notes and hold pieces come to " + std::to_string(pieces) + "; the game plays at most " +
                                 std::to_string(ChartLimits::kMaxPieces));

    // Notes must be in ascending measure order: the last one sets the section count, and `next`
    // never goes back. Measures 0 and 2 give three sections, the middle one empty.
    const std::size_t sections = notes.empty() ? 1 : notes.back().measure + 1;
    std::string json = "{\"song\":{\"player2\":null,\"player1\":\"bf\",\"speed\":2,\"needsVoices\":false,"
                       "\"sectionLengths\":null,\"song\":" +
                       JsonString(title) + ",\"notes\":[";
    std::size_t next = 0;
    for (std::size_t m = 0; m < sections; ++m) {
        if (m) json += ',';
        json += "{\"mustHitSection\":true,\"typeOfSection\":0,\"lengthInSteps\":16,\"sectionNotes\":[";
        for (bool first = true; next < notes.size() && notes[next].measure == m; ++next, first = false) {
            const PlacedNote& note = notes[next];
            if (!first) json += ',';
            json += "[" + Millis(note.ms) + "," + std::to_string(note.lane) + "," + Millis(note.lengthMs) + "]";
        }
        json += "]}";
    }
    json += "],\"bpm\":" + std::to_string(songBpm) + ",\"sections\":" + std::to_string(sections) +
            "},\"bpm\":" + std::to_string(songBpm) + ",\"sections\":" + std::to_string(sections) + ",\"notes\":null}";
    return json;
}

}  // namespace Vyxora
