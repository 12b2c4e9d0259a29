// Reading charts of 1k, 20k and 200k notes: our full read (records with exact decimals, then the
// wrapper) against a plain DOM parse of the same bytes by simdjson and by nlohmann::json, so the
// ratios come from one run on one machine. The records are also read by each of the two readers
// alone (simdjson on-demand, which ParseChart uses, and RapidJSON in situ, which words errors).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json.hpp>
#include <rapidjson/reader.h>
#ifdef BEATDUEL_HAVE_SIMDJSON
#include <simdjson.h>
#endif

#include "chart/ChartReaders.h"
#include "chart/ChartText.h"
#include "chart/VyxSong.h"

namespace {

constexpr int kNotesPerSection = 16;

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

// A deterministic chart in the indented layout editors save (two spaces a level): about 100 bytes
// a note, 2 MB for 20,000 notes.
std::string GenerateChart(int notes) {
    const int sections = (notes + kNotesPerSection - 1) / kNotesPerSection;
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
    for (int s = 0; s < sections; ++s) {
        const int inSection = std::min(kNotesPerSection, notes - s * kNotesPerSection);
        text += "      {\n        \"lengthInSteps\": 16,\n        \"typeOfSection\": 0,\n";
        text += std::string("        \"mustHitSection\": ") + (s % 2 == 0 ? "true" : "false") + ",\n";
        text += "        \"bpm\": 140,\n        \"changeBPM\": false,\n        \"altAnim\": false,\n";
        text += "        \"sectionNotes\": [\n";
        for (int n = 0; n < inSection; ++n) {
            const std::int64_t step = static_cast<std::int64_t>(s) * 16 + n;
            const std::uint32_t roll = next();
            const std::string length = roll % 5 == 0 ? StepTime(1 + roll % 7, 750) : "0";
            text += "          [\n            " + StepTime(step) + ",\n            " + std::to_string(roll % 8) +
                    ",\n            " + length + "\n          ]";
            text += n + 1 < inSection ? ",\n" : "\n";
        }
        text += "        ]\n      }";
        text += s + 1 < sections ? ",\n" : "\n";
    }
    text += "    ],\n    \"sections\": 0\n  },\n  \"bpm\": 140,\n  \"sections\": 0\n}\n";
    return text;
}

// The chart of `state.range(0)` notes, made once per size.
const std::string& Chart(const benchmark::State& state) {
    static std::map<std::int64_t, std::string> charts;
    std::string& chart = charts[state.range(0)];
    if (chart.empty()) chart = GenerateChart(static_cast<int>(state.range(0)));
    return chart;
}

void Finish(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(Chart(state).size()));
    state.counters["chart_MB"] = static_cast<double>(Chart(state).size()) / 1e6;
    state.counters["notes"] = static_cast<double>(state.range(0));
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
}

// What the game does with a chart: text to sections and notes, every value exact.
// The song is released inside the timing too, as the game releases it.
void BM_ChartFullRead(benchmark::State& state) {
    const std::string& chart = Chart(state);
    for (auto _ : state) {
        const Vyxora::VyxSong song(chart, Vyxora::VyxSong::DataReadType::AsRawJson);
        std::size_t notes = 0;
        for (const auto& section : song.Sections) notes += section->Notes.size();
        if (notes != static_cast<std::size_t>(state.range(0))) state.SkipWithError("wrong note count");
        benchmark::DoNotOptimize(notes);
    }
    Finish(state);
}
BENCHMARK(BM_ChartFullRead)->Apply(Sizes);

// The records alone, as ParseChart reads them (simdjson on-demand).
void BM_ChartRecordsOnly(benchmark::State& state) {
    const std::string& chart = Chart(state);
    for (auto _ : state) {
        Vyxora::Json::SongApi::Root root = Vyxora::Json::ParseChart(chart);
        benchmark::DoNotOptimize(root);
    }
    Finish(state);
}
BENCHMARK(BM_ChartRecordsOnly)->Apply(Sizes);

// The same records from the RapidJSON in-situ reader, the other tokenizer measured for the job.
void BM_ChartRecordsInSitu(benchmark::State& state) {
    const std::string& chart = Chart(state);
    for (auto _ : state) {
        Vyxora::Json::SongApi::Root root = Vyxora::Json::ParseChartInSitu(chart);
        benchmark::DoNotOptimize(root);
    }
    Finish(state);
}
BENCHMARK(BM_ChartRecordsInSitu)->Apply(Sizes);

void BM_ChartWriteCompact(benchmark::State& state) {
    const Vyxora::Json::SongApi::Root root = Vyxora::Json::ParseChart(Chart(state));
    for (auto _ : state) {
        std::string text = Vyxora::Json::WriteChart(root);
        benchmark::DoNotOptimize(text);
    }
    Finish(state);
}
BENCHMARK(BM_ChartWriteCompact)->Arg(20000)->Unit(benchmark::kMillisecond);

// The reader under ours, alone: RapidJSON's in-situ SAX pass with a handler that keeps nothing.
// The gap to BM_ChartRecordsOnly is the cost of the records and the exact decimals.
void BM_RapidjsonSaxOnly(benchmark::State& state) {
    std::string buffer;
    for (auto _ : state) {
        buffer = Chart(state);
        rapidjson::BaseReaderHandler<> handler;
        rapidjson::InsituStringStream stream(buffer.data());
        rapidjson::Reader reader;
        constexpr unsigned kFlags = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag |
                                    rapidjson::kParseValidateEncodingFlag | rapidjson::kParseInsituFlag;
        if (reader.Parse<kFlags>(stream, handler).IsError()) state.SkipWithError("rapidjson failed");
    }
    Finish(state);
}
BENCHMARK(BM_RapidjsonSaxOnly)->Arg(20000)->Unit(benchmark::kMillisecond);

#ifdef BEATDUEL_HAVE_SIMDJSON
// The parser is reused, as simdjson intends; the padded copy is made once, outside the timing.
void BM_SimdjsonDom(benchmark::State& state) {
    const simdjson::padded_string padded(Chart(state));
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element document;
        if (parser.parse(padded).get(document) != simdjson::SUCCESS) state.SkipWithError("simdjson failed");
        benchmark::DoNotOptimize(document);
    }
    state.SetLabel(std::string(simdjson::get_active_implementation()->name()));
    Finish(state);
}
BENCHMARK(BM_SimdjsonDom)->Apply(Sizes);

// What a reader on simdjson's on-demand API would at least have to do: reach every note value's
// raw text (the exact decimal needs the text, which the DOM does not keep). No records are built,
// so this is a floor for such a reader, to weigh the choice of library against.
void BM_SimdjsonOnDemandNoteWalk(benchmark::State& state) {
    const simdjson::padded_string padded(Chart(state));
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
BENCHMARK(BM_SimdjsonOnDemandNoteWalk)->Arg(20000)->Unit(benchmark::kMillisecond);
#endif

void BM_NlohmannDom(benchmark::State& state) {
    for (auto _ : state) {
        nlohmann::json document = nlohmann::json::parse(Chart(state));
        benchmark::DoNotOptimize(document);
    }
    Finish(state);
}
BENCHMARK(BM_NlohmannDom)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
