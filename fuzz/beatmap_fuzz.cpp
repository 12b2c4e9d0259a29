// osu! beatmaps as the import reads them: the sections, the timing points, the hit objects and
// the conversion. Reading either fails with a reason or gives a beatmap; a 4-key osu!mania one
// either is refused with a reason or converts to a chart the game plays: its own reader and
// limits refuse none of them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "app/ImportChartCheck.h"
#include "chart/OsuFile.h"
#include "chart/StepFileText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Vyxora::Osu;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Beatmap beatmap;
    try {
        beatmap = ParseBeatmap(text);
    } catch (const std::runtime_error&) {
        return 0;
    }
    if (!RefusalReason(beatmap).empty()) return 0;
    ConvertedBeatmap converted;
    try {
        converted = ConvertBeatmap(beatmap, Vyxora::StepMania::IsUtf8(beatmap.title) ? beatmap.title : "t");
    } catch (const std::runtime_error&) {
        return 0;
    }
    if (const auto problem = app::WrittenChartProblem(converted.json)) {
        std::fprintf(stderr, "beatmap_fuzz: a converted beatmap the game refuses: %s\n", problem->c_str());
        std::abort();
    }
    return 0;
}
