#include "app/ScoresCommand.h"

#include <cstdio>
#include <iostream>

#include "app/DataCommandArgs.h"
#include "content/ScoreHistory.h"
#include "platform/DataFolder.h"

namespace app {
namespace {

constexpr const char* kUsage =
    "Usage: beatduel scores [--song ASSET] [--data DIR]   list the finished runs, oldest first;\n"
    "                                                     a week is listed under its save name;\n"
    "                                                     DIR defaults to the per-user data folder\n";

std::string Row(const content::ScoreRun& run) {
    char mean[32] = "-";
    if (run.meanErrorMs) std::snprintf(mean, sizeof mean, "%+.1f", *run.meanErrorMs);
    char offset[16] = "0";
    if (run.offsetMs != 0) std::snprintf(offset, sizeof offset, "%+d", run.offsetMs);
    char line[512];
    std::snprintf(line, sizeof line, "%-20s  %-4s  %-24s  %4d  %7lld  %5d %5d %5d %5d  %6d  %5d  %7.2f%%  %8s  %-3s  %-5s  %6s  %-7s  %.12s",
                  run.playedAt.c_str(), std::string(content::RunKindName(run.kind)).c_str(), run.asset.c_str(),
                  run.difficulty, static_cast<long long>(run.score), run.grades[0], run.grades[1], run.grades[2],
                  run.grades[3], run.misses, run.maxCombo, run.accuracy, mean, run.bot ? "yes" : "no",
                  run.ghostTapping ? "yes" : "no", offset, run.noFail ? "yes" : "no", run.chartHash.c_str());
    return line;
}

}  // namespace

int RunScoresCommand(const std::vector<std::string>& args) { return RunScoresCommand(args, std::cout, std::cerr); }

int RunScoresCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    DataCommandArgs read = ReadDataCommandArgs(args, {"scores", kUsage, {"--song"}}, out, err);
    if (read.exitCode) return *read.exitCode;
    std::filesystem::path data = read.data;
    const std::string song = read.values["--song"];
    const bool given = !data.empty();
    if (!given) data = platform::DataFolder::DefaultPath();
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
    if (runs.empty()) {
        out << (song.empty() ? std::string("No runs recorded.") : "No runs recorded for \"" + song + "\".") << '\n';
        return 0;
    }
    char header[512];
    std::snprintf(header, sizeof header, "%-20s  %-4s  %-24s  %4s  %7s  %5s %5s %5s %5s  %6s  %5s  %8s  %8s  %-3s  %-5s  %6s  %-7s  %s",
                  "date (UTC)", "kind", "asset", "diff", "score", "sick", "good", "bad", "shit", "misses", "combo",
                  "accuracy", "mean ms", "bot", "ghost", "offset", "no-fail", "chart");
    out << header << '\n';
    for (const auto& run : runs) out << Row(run) << '\n';
    out << runs.size() << (runs.size() == 1 ? " run" : " runs") << '\n';
    return 0;
}

}  // namespace app
