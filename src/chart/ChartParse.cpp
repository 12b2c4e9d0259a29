#include "chart/ChartReaders.h"
#include "chart/ChartText.h"

namespace Vyxora::Json {

SongApi::Root ParseChart(std::string_view json, std::size_t readableBeyond) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    std::string_view body = json;
    if (body.substr(0, kByteOrderMark.size()) == kByteOrderMark) body.remove_prefix(kByteOrderMark.size());
    if (std::optional<SongApi::Root> root = ParseChartOnDemand(body, readableBeyond)) return std::move(*root);
    // Anything the quick reader declines, errors above all, is read again by the reader that
    // words every error exactly.
    return ParseChartInSitu(json);
}

SongApi::Root ParseChart(std::string_view json) { return ParseChart(json, 0); }

}  // namespace Vyxora::Json
