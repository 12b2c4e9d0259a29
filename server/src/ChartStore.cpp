/*
 * Fills the charts table from song records on disk and looks charts up by the SHA-256 of their
 * text. LoadContentCharts walks the content folder and then its packs, passing the chart files it
 * reads to StoreChart; a file that cannot be read goes into the report and the load carries on.
 * ChartCache::Find answers from memory first and from the table on a miss.
 */
#include "server/ChartStore.h"

#include <algorithm>
#include <pqxx/pqxx>
#include <system_error>


#include "platform/Json.h"
#include "platform/RegularFile.h"
#include "platform/Sha256.h"

namespace server {
namespace {

// The song records of a folder laid out as the content folder is (the folder itself, or a pack).
void LoadSongRecords(pqxx::connection& connection, const std::filesystem::path& root, ChartLoadReport& report) {
    std::error_code error;
    const std::filesystem::path songs = root / "catalogue" / "songs";
    if (!std::filesystem::is_directory(songs, error)) return;
    std::vector<std::filesystem::path> records;
    for (const auto& entry : std::filesystem::directory_iterator(songs, error)) {
        if (entry.path().extension() == ".json") records.push_back(entry.path());
    }
    // Directory order is unspecified. Sorting fixes which record comes first, and the first one
    // gives the asset when two share the same chart text.
    std::sort(records.begin(), records.end());
    for (const std::filesystem::path& record : records) {
        auto text = platform::ReadRegularFile(record);
        rapidjson::Document document;
        if (!text) {
            report.skipped.push_back(record.string() + ": " + text.Error().reason);
            continue;
        }
        if (auto why = platform::ParseJson(text.Value(), document)) {
            report.skipped.push_back(record.string() + ": " + *why);
            continue;
        }
        if (!document.IsObject() || !document.HasMember("Charts") || !document["Charts"].IsArray()) {
            report.skipped.push_back(record.string() + ": no \"Charts\" list");
            continue;
        }
        const std::string asset = record.stem().string();
        int difficulty = 0;
        for (const auto& reference : document["Charts"].GetArray()) {
            // The position in the list is the difficulty, counted before any check so that a bad
            // entry does not shift the rest: a null between two paths leaves them 0 and 2.
            const int thisDifficulty = difficulty++;
            if (!reference.IsString()) continue;
            const std::filesystem::path chartFile = root / reference.GetString();
            auto chart = platform::ReadRegularFile(chartFile);
            if (!chart) {
                report.skipped.push_back(chartFile.string() + ": " + chart.Error().reason);
                continue;
            }
            const HeldChart held{platform::Sha256Hex(chart.Value()), asset, thisDifficulty, chart.Value()};
            if (StoreChart(connection, held)) ++report.added;
            else ++report.known;
        }
    }
}

}  // namespace

// Each insert commits on its own, so charts stored before a failure stay and a load can be
// repeated. RETURNING yields a row only for a real insert; a known hash gives an empty result and
// keeps its stored asset and difficulty.
bool StoreChart(pqxx::connection& connection, const HeldChart& chart) {
    pqxx::nontransaction work(connection);
    const pqxx::result rows = work.exec_params(
        "INSERT INTO charts (sha256, asset, difficulty, chart_text) VALUES ($1, $2, $3, $4)"
        " ON CONFLICT (sha256) DO NOTHING RETURNING sha256",
        chart.sha256, chart.asset, chart.difficulty, chart.text);
    return !rows.empty();
}

ChartLoadReport LoadContentCharts(pqxx::connection& connection, const std::filesystem::path& contentFolder) {
    ChartLoadReport report;
    LoadSongRecords(connection, contentFolder, report);
    std::error_code error;
    std::vector<std::filesystem::path> packs;
    for (const auto& entry : std::filesystem::directory_iterator(contentFolder / "packs", error)) {
        if (entry.is_directory()) packs.push_back(entry.path());
    }
    std::sort(packs.begin(), packs.end());
    for (const auto& pack : packs) LoadSongRecords(connection, pack, report);
    return report;
}

// Takes no lock and reorders the list even on a hit, so calls on one cache must not overlap. A
// miss opens a transaction object, so the connection must have no other active.
std::optional<HeldChart> ChartCache::Find(pqxx::connection& connection, const std::string& sha256) {
    if (auto found = index_.find(sha256); found != index_.end()) {
        // Moving the node keeps its iterator valid, so index_ needs no update.
        recent_.splice(recent_.begin(), recent_, found->second);
        return *found->second;
    }
    pqxx::nontransaction work(connection);
    const pqxx::result rows =
        work.exec_params("SELECT asset, difficulty, chart_text FROM charts WHERE sha256 = $1", sha256);
    // Misses are not remembered, so a chart stored later is found by the next call.
    if (rows.empty()) return std::nullopt;
    recent_.push_front({sha256, rows[0][0].as<std::string>(), rows[0][1].as<int>(), rows[0][2].as<std::string>()});
    index_[sha256] = recent_.begin();
    // The back is the least recently used: with capacity 2, loading A and B, finding A again and
    // loading C drops B. The index entry goes first because its key is read from the node.
    if (recent_.size() > capacity_) {
        index_.erase(recent_.back().sha256);
        recent_.pop_back();
    }
    return recent_.front();
}

}  // namespace server
