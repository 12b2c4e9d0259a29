// Simfiles as the import reads them: the bytes in whatever encoding, the tags, the timing and
// every chart converted. Reading either fails with a reason or gives text the chart reader
// takes, and every chart the converter writes is one the game plays: its own reader and limits
// refuse none of them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "app/ImportChartCheck.h"
#include "chart/StepFile.h"
#include "chart/StepFileText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Vyxora::StepMania;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The default list ends in Latin-1, which reads any bytes.
    const Utf8Text text = ToUtf8(bytes);
    if (!IsUtf8(text.text)) {
        std::fprintf(stderr, "simfile_fuzz: %s gave text that is not UTF-8\n", text.encoding.c_str());
        std::abort();
    }
    SimFile file;
    try {
        file = ParseSimFile(text.text);
    } catch (const std::runtime_error&) {
        return 0;
    }
    for (const StepChart& chart : file.charts) {
        ConvertedChart converted;
        try {
            converted = ConvertChart(chart, file.title);
        } catch (const std::runtime_error&) {
            continue;
        }
        if (const auto problem = app::WrittenChartProblem(converted.json)) {
            std::fprintf(stderr, "simfile_fuzz: a converted chart the game refuses: %s\n", problem->c_str());
            std::abort();
        }
    }
    return 0;
}
