// Feeds arbitrary bytes to the chart reader. Whatever the input, reading either fails with a
// chart error or yields a document whose written form reads back to the very same text, and
// the wrapper built on it either refuses with a chart error or survives every operation a
// chart tool performs. The quick reader must decline whatever the in-situ reader refuses and
// read everything else it takes exactly as that reader does. Anything else (a crash, a leak,
// undefined behaviour, another exception, a changed value) stops the fuzzer.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <cstdlib>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>

#include "chart/ChartError.h"
#include "chart/ChartReaders.h"
#include "chart/ChartText.h"
#include "chart/Decimal.h"
#include "chart/VyxSong.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view detail) {
    std::fprintf(stderr, "chart_reader_fuzz: %s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

// A folder of this run for the charts it saves.
const std::filesystem::path& SaveFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "chart-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) Fail("cannot make a folder for saved charts", pattern);
        return std::filesystem::path(pattern);
    }();
    return folder;
}

void CheckDecimal(const Vyxora::Decimal& value) {
    const std::string text = value.ToString();
    if (!Vyxora::Decimal::Parse(text).IsIdenticalTo(value)) Fail("decimal text does not read back", text);
    (void)value.ToFloat();
    (void)value.Remainder(4);
    try {
        (void)(value / Vyxora::Decimal::Parse("0.45"));
    } catch (const Vyxora::OverflowError&) {
    }
}

void ExerciseWrapper(const std::string& written) {
    try {
        Vyxora::VyxSong song(written, Vyxora::VyxSong::DataReadType::AsRawJson);
        for (const auto& section : song.Sections) {
            for (const auto& note : section->Notes) {
                CheckDecimal(note->Time);
                CheckDecimal(note->Length);
                (void)note->ConvertToNote();
            }
            if (!section->Notes.empty()) {
                const auto first = section->Notes.front();
                section->ModifyNote(first, std::make_shared<Vyxora::VyxNote>(*first));
                try {
                    section->RemoveNote(section->Notes.back());
                } catch (const Vyxora::ChartError&) {
                    // "Note not found!" when the array's raw type has a fraction.
                }
            }
        }
        std::ostringstream progress;
        song.SaveSong(SaveFolder() / "chart.json", progress);
    } catch (const Vyxora::ChartError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string_view body = text;
    if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
    // No room past the end is claimed, so the quick reader reads its own padded copy.
    const std::optional<Vyxora::Json::SongApi::Root> quick = Vyxora::Json::ParseChartOnDemand(body, 0);
    std::string written;
    try {
        written = Vyxora::Json::WriteChart(Vyxora::Json::ParseChartInSitu(text));
    } catch (const Vyxora::ChartError&) {
        if (quick) Fail("the quick reader took a chart the in-situ reader refuses", text);
        return 0;
    }
    if (quick && Vyxora::Json::WriteChart(*quick) != written) Fail("the two readers read differently", text);
    if (Vyxora::Json::WriteChart(Vyxora::Json::ParseChart(text)) != written) Fail("ParseChart reads differently", text);
    std::string again;
    try {
        again = Vyxora::Json::WriteChart(Vyxora::Json::ParseChart(written));
    } catch (const Vyxora::ChartError& error) {
        Fail("written chart does not read back", error.what());
    }
    if (again != written) Fail("written chart changed on a second round trip", written);
    ExerciseWrapper(written);
    return 0;
}
