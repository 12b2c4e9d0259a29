#pragma once

// The check every chart an import writes goes through, whatever format it came from: the
// game's own chart reader and limits, so an import never keeps a chart the game then refuses.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// Far above what a chart within the game's limits takes (50000 notes and a section a measure
// come to a few megabytes), so only a converter gone wrong meets it.
inline constexpr std::size_t kMaxWrittenChartBytes = 16u << 20;

// Nothing when the game reads and plays `chartJson`; else the reason it would refuse it.
std::optional<std::string> WrittenChartProblem(std::string_view chartJson);

}  // namespace app
