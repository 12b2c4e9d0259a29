#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform::assets {
class Catalogue;
class LoadContext;
}  // namespace platform::assets

namespace content {

// The SHA-256 of each chart of a song record, by difficulty, as a run of it records them: what
// the score server keys a chart's board by. Read on a catalogue worker from the record and its
// chart files alone (no picture or sound).
struct ChartHashes {
    std::vector<std::string> hashes;
};

std::shared_ptr<ChartHashes> LoadChartHashes(platform::assets::LoadContext& context);

}  // namespace content
