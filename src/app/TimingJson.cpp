/*
 * Writes timing histograms, grade counts and stored results as JSON, so that reports share one
 * layout. WriteTiming and WriteStoredResult add members to an object the caller has open, while
 * WriteGrades writes only a value and needs its key written first.
 */
#include "app/TimingJson.h"

namespace app {

void WriteTiming(rapidjson::Writer<rapidjson::StringBuffer>& json, const content::TimingHistogram& timing) {
    using Histogram = content::TimingHistogram;
    json.Key("timing");
    json.StartObject();
    json.Key("presses");
    json.Int(timing.count);
    json.Key("meanErrorMs");
    // With no presses there is no mean or spread, so both become null instead of a misleading 0.
    if (timing.count > 0) json.Double(timing.MeanMs()); else json.Null();
    json.Key("spreadMs");
    if (timing.count > 0) json.Double(timing.SpreadMs()); else json.Null();
    json.Key("binMs");
    json.Int(Histogram::kBinMs);
    json.Key("edgesMs");
    json.StartArray();
    // Runs up to and including kBins, because n adjoining bins have n + 1 edges.
    for (int bin = 0; bin <= Histogram::kBins; ++bin) json.Int(Histogram::EdgeMs(bin));
    json.EndArray();
    json.Key("counts");
    json.StartArray();
    for (int count : timing.counts) json.Int(count);
    json.EndArray();
    json.EndObject();
}

void WriteGrades(rapidjson::Writer<rapidjson::StringBuffer>& json, const std::array<int, 4>& counts) {
    json.StartObject();
    for (std::size_t g = 0; g < counts.size(); ++g) {
        // Names and counts are paired by index, so kGradeNames must keep the order of the counts.
        json.Key(kGradeNames[g]);
        json.Int(counts[g]);
    }
    json.EndObject();
}

void WriteStoredResult(rapidjson::Writer<rapidjson::StringBuffer>& json, const content::ScoreRun& run) {
    json.Key("score");
    json.Int64(run.score);
    json.Key("grades");
    WriteGrades(json, run.grades);
    json.Key("misses");
    json.Int(run.misses);
    json.Key("maxCombo");
    json.Int(run.maxCombo);
    json.Key("accuracy");
    json.Double(run.accuracy);
    json.Key("meanErrorMs");
    if (run.meanErrorMs) json.Double(*run.meanErrorMs);
    else json.Null();
}

}  // namespace app
