#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "chart/SongApi.h"

namespace Vyxora::Json {

// Parses chart JSON text (a leading UTF-8 byte-order mark is skipped) into a new document.
// The text must be one JSON object; unknown keys are skipped; a value of the wrong kind fails
// the whole parse. Throws ParseError carrying the parser's description and the position.
SongApi::Root ParseChart(std::string_view json);

// The compact form: no whitespace, keys in the chart's fixed order, nulls written, a section's
// "bpm" and "changeBPM" left out while they hold no value.
std::string WriteChart(const SongApi::Root& root);

// Whole-file helpers that name the file in their FileError.
std::string ReadChartFile(const std::filesystem::path& path);
// Replaces the file's content with `text` (UTF-8, no byte-order mark).
void WriteChartFile(const std::filesystem::path& path, std::string_view text);

}  // namespace Vyxora::Json
