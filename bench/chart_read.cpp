// Reading a large chart: our full read (records with exact decimals, then the wrapper) against a
// plain DOM parse of the same bytes by simdjson and by nlohmann::json, so the ratios come from
// one run on one machine.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>
#include <rapidjson/reader.h>
#ifdef BEATDUEL_HAVE_SIMDJSON
#include <simdjson.h>
#endif

#include "chart/ChartText.h"
#include "chart/VyxSong.h"

namespace {

constexpr int kSections = 1250;
constexpr int kNotesPerSection = 16;  // 20,000 notes in all

// Milliseconds of step k at 140 bpm (750/7 ms a step), written with 12 fractional digits as chart
// editors write them.
std::string StepTime(std::int64_t k, std::int64_t numerator = 750) {
    const std::int64_t whole = k * numerator / 7;
    std::int64_t rest = k * numerator % 7;
    std::string text = std::to_string(whole);
    if (rest == 0) return text;
    text += '.';
    for (int digit = 0; digit < 12; ++digit) {
        rest *= 10;
        text += static_cast<char>('0' + rest / 7);
        rest %= 7;
    }
    return text;
}

// A deterministic chart in the indented layout editors save (two spaces a level): about 2 MB
// for 20,000 notes.
std::string GenerateChart() {
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    std::string text;
    text.reserve(4 << 20);
    text += "{\n  \"song\": {\n    \"player1\": \"bf\",\n    \"player2\": \"dad\",\n    \"song\": \"Bench Duel\",\n";
    text += "    \"bpm\": 140,\n    \"speed\": 260,\n    \"needsVoices\": true,\n    \"validScore\": true,\n";
    text += "    \"sectionLengths\": [],\n    \"notes\": [\n";
    for (int s = 0; s < kSections; ++s) {
        text += "      {\n        \"lengthInSteps\": 16,\n        \"typeOfSection\": 0,\n";
        text += std::string("        \"mustHitSection\": ") + (s % 2 == 0 ? "true" : "false") + ",\n";
        text += "        \"bpm\": 140,\n        \"changeBPM\": false,\n        \"altAnim\": false,\n";
        text += "        \"sectionNotes\": [\n";
        for (int n = 0; n < kNotesPerSection; ++n) {
            const std::int64_t step = static_cast<std::int64_t>(s) * 16 + n;
            const std::uint32_t roll = next();
            const std::string length = roll % 5 == 0 ? StepTime(1 + roll % 7, 750) : "0";
            text += "          [\n            " + StepTime(step) + ",\n            " + std::to_string(roll % 8) +
                    ",\n            " + length + "\n          ]";
            text += n + 1 < kNotesPerSection ? ",\n" : "\n";
        }
        text += "        ]\n      }";
        text += s + 1 < kSections ? ",\n" : "\n";
    }
    text += "    ],\n    \"sections\": 0\n  },\n  \"bpm\": 140,\n  \"sections\": 0\n}\n";
    return text;
}

const std::string& Chart() {
    static const std::string chart = GenerateChart();
    return chart;
}

void Finish(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(Chart().size()));
    state.counters["chart_MB"] = static_cast<double>(Chart().size()) / 1e6;
}

// What the game does with a chart: text to sections and notes, every value exact.
void BM_ChartFullRead(benchmark::State& state) {
    std::size_t notes = 0;
    for (auto _ : state) {
        const Vyxora::VyxSong song(Chart(), Vyxora::VyxSong::DataReadType::AsRawJson);
        notes = 0;
        for (const auto& section : song.Sections) notes += section->Notes.size();
        benchmark::DoNotOptimize(notes);
    }
    state.counters["notes"] = static_cast<double>(notes);
    Finish(state);
}
BENCHMARK(BM_ChartFullRead)->Unit(benchmark::kMillisecond);

void BM_ChartRecordsOnly(benchmark::State& state) {
    for (auto _ : state) {
        Vyxora::Json::SongApi::Root root = Vyxora::Json::ParseChart(Chart());
        benchmark::DoNotOptimize(root);
    }
    Finish(state);
}
BENCHMARK(BM_ChartRecordsOnly)->Unit(benchmark::kMillisecond);

void BM_ChartWriteCompact(benchmark::State& state) {
    const Vyxora::Json::SongApi::Root root = Vyxora::Json::ParseChart(Chart());
    for (auto _ : state) {
        std::string text = Vyxora::Json::WriteChart(root);
        benchmark::DoNotOptimize(text);
    }
    Finish(state);
}
BENCHMARK(BM_ChartWriteCompact)->Unit(benchmark::kMillisecond);

// The reader under ours, alone: RapidJSON's in-situ SAX pass with a handler that keeps nothing.
// The gap to BM_ChartRecordsOnly is the cost of the records and the exact decimals.
void BM_RapidjsonSaxOnly(benchmark::State& state) {
    std::string buffer;
    for (auto _ : state) {
        buffer = Chart();
        rapidjson::BaseReaderHandler<> handler;
        rapidjson::InsituStringStream stream(buffer.data());
        rapidjson::Reader reader;
        constexpr unsigned kFlags = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag |
                                    rapidjson::kParseValidateEncodingFlag | rapidjson::kParseInsituFlag;
        if (reader.Parse<kFlags>(stream, handler).IsError()) state.SkipWithError("rapidjson failed");
    }
    Finish(state);
}
BENCHMARK(BM_RapidjsonSaxOnly)->Unit(benchmark::kMillisecond);

#ifdef BEATDUEL_HAVE_SIMDJSON
// The parser is reused, as simdjson intends; the padded copy is made once, outside the timing.
void BM_SimdjsonDom(benchmark::State& state) {
    const simdjson::padded_string padded(Chart());
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element document;
        if (parser.parse(padded).get(document) != simdjson::SUCCESS) state.SkipWithError("simdjson failed");
        benchmark::DoNotOptimize(document);
    }
    state.SetLabel(std::string(simdjson::get_active_implementation()->name()));
    Finish(state);
}
BENCHMARK(BM_SimdjsonDom)->Unit(benchmark::kMillisecond);

// What a reader on simdjson's on-demand API would at least have to do: reach every note value's
// raw text (the exact decimal needs the text, which the DOM does not keep). No records are built,
// so this is a floor for such a reader, to weigh the choice of library against.
void BM_SimdjsonOnDemandNoteWalk(benchmark::State& state) {
    const simdjson::padded_string padded(Chart());
    simdjson::ondemand::parser parser;
    for (auto _ : state) {
        std::size_t textBytes = 0;
        simdjson::ondemand::document document = parser.iterate(padded);
        for (simdjson::ondemand::object section : document["song"]["notes"].get_array()) {
            for (simdjson::ondemand::field field : section) {
                if (field.unescaped_key().value() != "sectionNotes") continue;
                for (simdjson::ondemand::array note : field.value().get_array()) {
                    for (simdjson::ondemand::value number : note) textBytes += number.raw_json_token().size();
                }
            }
        }
        benchmark::DoNotOptimize(textBytes);
        state.counters["note_text_MB"] = static_cast<double>(textBytes) / 1e6;
    }
    Finish(state);
}
BENCHMARK(BM_SimdjsonOnDemandNoteWalk)->Unit(benchmark::kMillisecond);
#endif

void BM_NlohmannDom(benchmark::State& state) {
    for (auto _ : state) {
        nlohmann::json document = nlohmann::json::parse(Chart());
        benchmark::DoNotOptimize(document);
    }
    Finish(state);
}
BENCHMARK(BM_NlohmannDom)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
