/*
 * Puts the text of a finished chart through the game's reader and limit check, and gives back one
 * reason against it or nothing. The size is tested first, so an oversized text is never parsed,
 * and exceptions become reasons.
 */
#include "app/ImportChartCheck.h"

#include <exception>

#include "chart/ChartLimits.h"
#include "chart/VyxSong.h"

namespace app {

std::optional<std::string> WrittenChartProblem(std::string_view chartJson) {
    if (chartJson.size() > kMaxWrittenChartBytes)
        return "it would be " + std::to_string(chartJson.size()) + " bytes; at most " + std::to_string(kMaxWrittenChartBytes);
    try {
        // As the song list and the song itself read it.
        const Vyxora::VyxSong song(chartJson, Vyxora::VyxSong::DataReadType::AsRawJson);
        const std::vector<Vyxora::ChartIssue> issues = Vyxora::CheckChartLimits(chartJson);
        if (const auto* error = Vyxora::FirstError(issues)) return error->message;
    } catch (const std::exception& error) {
        return error.what();
    }
    return std::nullopt;
}

}  // namespace app
