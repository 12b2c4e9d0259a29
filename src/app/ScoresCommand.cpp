/*
 * Lists the finished runs of a score history as a fixed-width table or a JSON array. The arguments
 * decide the folder and an optional song, the rows are read once, and Row or RowsJson turns the
 * same rows into text. A folder without a history counts as having no runs, not as an error.
 */
#include "app/ScoresCommand.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "app/DataCommandArgs.h"
#include "app/TimingJson.h"
#include "content/ScoreHistory.h"
#include "menu/MusicRate.h"
#include "platform/DataFolder.h"

namespace app {
namespace {

constexpr const char* kUsage =
    "Usage: beatduel scores [--song ASSET] [--data DIR] [--json]\n"
    "                                      list the finished runs, oldest first; a week is listed\n"
    "                                      under its save name; DIR defaults to the per-user data\n"
    "                                      folder; --json prints them as a JSON array of rows\n"
    "                                      (each with its \"id\", which `beatduel replay` takes)\n";

// Makes one table line, whose column widths have to match the header in RunScoresCommand. An asset
// name over 24 characters is not cut but pushes the later columns right; the whole line is cut at
// 511 characters by snprintf.
std::string Row(const content::ScoreRun& run) {
    char mean[32] = "-";
    // A run without a mean keeps the "-". Otherwise the sign is always printed, so 4 becomes
    // "+4.0".
    if (run.meanErrorMs) std::snprintf(mean, sizeof mean, "%+.1f", *run.meanErrorMs);
    char offset[16] = "0";
    // Zero keeps the plain "0" because "%+d" would print it as "+0"; 12 becomes "+12".
    if (run.offsetMs != 0) std::snprintf(offset, sizeof offset, "%+d", run.offsetMs);
    char line[512];
    const std::string rate = menu::MusicRateText(run.rate);
    // The last column shows the first 12 characters of the chart hash, while the JSON form gives
    // all of it.
    std::snprintf(line, sizeof line, "%5lld  %-20s  %-4s  %-24s  %4d  %7lld  %5d %5d %5d %5d  %6d  %5d  %7.2f%%  %8s  %-3s  %-5s  %6s  %5s  %-7s  %-6s  %.12s",
                  static_cast<long long>(run.id), run.playedAt.c_str(), std::string(content::RunKindName(run.kind)).c_str(), run.asset.c_str(),
                  run.difficulty, static_cast<long long>(run.score), run.grades[0], run.grades[1], run.grades[2],
                  run.grades[3], run.misses, run.maxCombo, run.accuracy, mean, run.bot ? "yes" : "no",
                  run.ghostTapping ? "yes" : "no", offset, rate.c_str(), run.noFail ? "yes" : "no", run.hasReplay ? "yes" : "-", run.chartHash.c_str());
    return line;
}

// Keeps the rows in the order given and returns "[]" for none. WriteStoredResult also fills the
// "stored" object of the replay report, so a change there alters both outputs.
std::string RowsJson(const std::vector<content::ScoreRun>& runs) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> json(buffer);
    auto text = [&json](const std::string& value) { json.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size())); };
    json.StartArray();
    for (const content::ScoreRun& run : runs) {
        json.StartObject();
        json.Key("id");
        json.Int64(run.id);
        json.Key("kind");
        text(std::string(content::RunKindName(run.kind)));
        json.Key("asset");
        text(run.asset);
        json.Key("difficulty");
        json.Int(run.difficulty);
        json.Key("playedAt");
        text(run.playedAt);
        WriteStoredResult(json, run);
        json.Key("bot");
        json.Bool(run.bot);
        json.Key("ghostTapping");
        json.Bool(run.ghostTapping);
        json.Key("offsetMs");
        json.Int(run.offsetMs);
        json.Key("noFail");
        json.Bool(run.noFail);
        json.Key("rate");
        json.Double(run.rate);
        json.Key("chartHash");
        text(run.chartHash);
        json.Key("replay");
        json.Bool(run.hasReplay);
        json.EndObject();
    }
    json.EndArray();
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace

int RunScoresCommand(const std::vector<std::string>& args) { return RunScoresCommand(args, std::cout, std::cerr); }

int RunScoresCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> rest = args;
    // Taken out before the shared reader runs, because that reader is told about "--song" alone.
    // Repeating the flag changes nothing.
    const bool asJson = std::erase(rest, "--json") > 0;
    DataCommandArgs read = ReadDataCommandArgs(rest, {"scores", kUsage, {"--song"}}, out, err);
    if (read.exitCode) return *read.exitCode;
    std::filesystem::path data = read.data;
    const std::string song = read.values["--song"];
    const bool given = !data.empty();
    if (!given) data = platform::DataFolder::DefaultPath();
    // A folder the user named must exist, so a typing mistake is reported. The default folder may
    // be absent, for instance before the first start, and then simply yields no runs.
    if (given && !platform::Files::IsFolder(data)) {
        err << "beatduel scores: \"" << data.string() << "\" is not a folder\n";
        return 1;
    }
    const auto file = data / "prefs.sqlite";
    std::vector<content::ScoreRun> runs;
    if (platform::Files::Exists(file)) {
        content::ScoreHistory history(file);
        auto read = history.Runs(song);
        if (!read.Ok()) {
            err << "beatduel scores: " << read.Error().Text() << '\n';
            return 1;
        }
        runs = std::move(read.Value());
    }
    // Handled before the test for an empty list, so a script gets "[]" and not a sentence it
    // cannot parse.
    if (asJson) {
        out << RowsJson(runs) << '\n';
        return 0;
    }
    if (runs.empty()) {
        out << (song.empty() ? std::string("No runs recorded.") : "No runs recorded for \"" + song + "\".") << '\n';
        return 0;
    }
    char header[512];
    // The widths repeat those in Row. The accuracy title is 8 wide because Row prints 7 characters
    // of number and then the percent sign.
    std::snprintf(header, sizeof header, "%5s  %-20s  %-4s  %-24s  %4s  %7s  %5s %5s %5s %5s  %6s  %5s  %8s  %8s  %-3s  %-5s  %6s  %5s  %-7s  %-6s  %s",
                  "id", "date (UTC)", "kind", "asset", "diff", "score", "sick", "good", "bad", "shit", "misses", "combo",
                  "accuracy", "mean ms", "bot", "ghost", "offset", "rate", "no-fail", "replay", "chart");
    out << header << '\n';
    for (const auto& run : runs) out << Row(run) << '\n';
    out << runs.size() << (runs.size() == 1 ? " run" : " runs") << '\n';
    return 0;
}

}  // namespace app
