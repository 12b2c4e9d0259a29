#pragma once

#include <cstddef>
#include <filesystem>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>

#include <pqxx/connection>

namespace server {

// A chart the server holds: runs on it are re-played against this text.
struct HeldChart {
    std::string sha256;
    std::string asset;
    int difficulty = 0;
    std::string text;
};

struct ChartLoadReport {
    int added = 0;
    int known = 0;                    // already held
    std::vector<std::string> skipped;  // "path: why"
};

// Stores every chart of a content folder's songs (the folder's own and its packs'), keyed by
// the SHA-256 of the chart's text, with the song's asset name and the chart's difficulty (its
// place in the song record's "Charts").
ChartLoadReport LoadContentCharts(pqxx::connection& connection, const std::filesystem::path& contentFolder);
// Stores one chart; false when a chart of that text was held already.
bool StoreChart(pqxx::connection& connection, const HeldChart& chart);

// The held charts a worker reads, the recently used kept in memory.
class ChartCache {
public:
    explicit ChartCache(std::size_t capacity = 64) : capacity_(capacity) {}
    // The chart of that hash, or nullopt when the server holds none.
    std::optional<HeldChart> Find(pqxx::connection& connection, const std::string& sha256);

private:
    std::size_t capacity_;
    std::list<HeldChart> recent_;  // most recent first
    std::unordered_map<std::string, std::list<HeldChart>::iterator> index_;
};

}  // namespace server
