/*
 * Writes one timing histogram as a JSON member, so the caller must already have an object open.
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
    // Null keeps a run without presses from reading as a perfect mean of 0.
    if (timing.count > 0) json.Double(timing.MeanMs()); else json.Null();
    json.Key("spreadMs");
    if (timing.count > 0) json.Double(timing.SpreadMs()); else json.Null();
    json.Key("binMs");
    json.Int(Histogram::kBinMs);
    json.Key("edgesMs");
    json.StartArray();
    // The bound is inclusive: counts[i] lies between edgesMs[i] and edgesMs[i + 1].
    for (int bin = 0; bin <= Histogram::kBins; ++bin) json.Int(Histogram::EdgeMs(bin));
    json.EndArray();
    json.Key("counts");
    json.StartArray();
    for (int count : timing.counts) json.Int(count);
    json.EndArray();
    json.EndObject();
}

}  // namespace app
