#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "chart/SongApi.h"

// The two readers behind ParseChart. The on-demand one is quick and sure of itself only for
// well-formed charts; the in-situ one reads everything and words every error. ParseChart asks
// the quick one first and the other whenever it declines, so both always give the same records.
namespace Vyxora::Json {

// Bytes past a text's end that the quick reader may look at (never use): a buffer with this much
// room beyond its size is read in place; any other text is copied once first.
inline constexpr std::size_t kChartReadPadding = 64;

// simdjson's on-demand API over `json` (a byte-order mark already removed). Nothing when the text
// is anything but a chart the reader is certain of: malformed JSON, a value of the wrong kind,
// nesting deeper than it walks, an escape or a number it leaves to the other reader. Never throws
// a ChartError. `readableBeyond` is the room after the text's end (see kChartReadPadding).
std::optional<SongApi::Root> ParseChartOnDemand(std::string_view json, std::size_t readableBeyond);

// ParseChart for a text with `readableBeyond` bytes of room after its end (a buffer from
// ReadChartFile has kChartReadPadding), which the quick reader then reads without a copy.
SongApi::Root ParseChart(std::string_view json, std::size_t readableBeyond);

// RapidJSON's in-situ SAX reader over `json` (a leading byte-order mark skipped). Throws
// ParseError with RapidJSON's description or the reader's own sentence, and the position.
SongApi::Root ParseChartInSitu(std::string_view json);

}  // namespace Vyxora::Json
