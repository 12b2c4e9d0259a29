/*
 * Plays a stored run again headless and checks that it comes out the same. The run's row and its
 * replay bytes are read from the score history, the bytes go through ReplayHeadless, and the
 * outcome is compared with the row and with the replay's own record. The JSON report is written
 * whether or not they agree, and the exit status follows the comparison. Report and messages go to
 * different streams, so standard output can be piped as pure JSON.
 */
#include "app/ReplayCommand.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "app/GameSession.h"
#include "app/TimingJson.h"
#include "content/ScoreHistory.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "replay/ReplayHeadless.h"

namespace app {
namespace {

constexpr const char* kUsage =
    "Usage: beatduel replay RUN_ID [--report FILE] [--fps N] [--content DIR] [--data DIR]\n"
    "       plays the replay of run RUN_ID (the id `beatduel scores` shows) again headless and\n"
    "       reports its score, grades, combo and timing beside the stored ones\n";

// The command's own options, read from what ParseCommonOptions leaves in the arguments. A runId of
// 0 means that no id was given; ParseOptions refuses it, so later code has a positive id.
struct Options {
    std::int64_t runId = 0;
    std::optional<std::string> report;
    int fps = 60;
};

platform::Result<Options> ParseOptions(const std::vector<std::string>& args) {
    Options options;
    bool haveId = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--report" && hasValue) {
            options.report = args[++i];
        } else if (arg == "--fps" && hasValue) {
            const std::string& value = args[++i];
            std::size_t used = 0;
            int fps = 0;
            try {
                fps = std::stoi(value, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // std::stoi stops at the first character it cannot use, so the length it read is
            // compared with the whole text: "60x" reads 2 of 3 characters and is refused. For an
            // empty value both lengths are 0, and the range check refuses it because fps is still
            // 0.
            if (used != value.size() || fps < 1 || fps > 10000)
                return platform::Error{"--fps needs a whole number between 1 and 10000"};
            options.fps = fps;
        } else if (!haveId && !arg.empty() && arg.find_first_not_of("0123456789") == std::string::npos && arg.size() < 19) {
            // The text is digits alone and at most 18 of them, so the value stays below 10^18 and
            // fits a 64-bit integer without overflow. A second id fails the haveId test and is
            // reported as unexpected.
            options.runId = std::stoll(arg);
            haveId = true;
        } else {
            return platform::Error{"unexpected \"" + arg + "\""};
        }
    }
    // An id such as "0" or "000" passes the digit test above and is refused here.
    if (!haveId || options.runId <= 0) return platform::Error{"give the id of a run (`beatduel scores` lists them)"};
    return options;
}

std::string ReportJson(const content::ScoreRun& stored, const replay::ReplayOutcome& outcome, bool matches,
                       const std::string& reason) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> json(buffer);
    auto text = [&json](const std::string& value) { json.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size())); };
    json.StartObject();
    json.Key("id");
    json.Int64(stored.id);
    json.Key("song");
    text(stored.asset);
    json.Key("difficulty");
    json.Int(stored.difficulty);
    json.Key("played");
    json.Bool(outcome.Played());
    json.Key("ended");
    text(outcome.ended);
    // A replay that ended in "error" without being played has no result, so the keys from score to
    // timing are left out. Another ending reports them even when Played() is false. The "stored"
    // object is written in each case.
    if (outcome.Played() || outcome.ended != "error") {
        json.Key("score");
        json.Int64(outcome.score);
        json.Key("grades");
        WriteGrades(json, outcome.grades);
        json.Key("misses");
        json.Int(outcome.misses);
        json.Key("maxCombo");
        json.Int(outcome.maxCombo);
        json.Key("combo");
        json.Int(outcome.combo);
        if (outcome.accuracy) {
            json.Key("accuracy");
            json.Double(*outcome.accuracy);
        }
        WriteTiming(json, outcome.timing);
    }
    json.Key("stored");
    json.StartObject();
    WriteStoredResult(json, stored);
    json.EndObject();
    json.Key("matchesStored");
    json.Bool(matches);
    if (!reason.empty()) {
        json.Key("reason");
        text(reason);
    }
    json.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

// What differs between the re-play and the row the game stored for the run.
std::string AgainstStored(const replay::ReplayOutcome& outcome, const content::ScoreRun& stored) {
    std::string out;
    auto differs = [&out](const std::string& what) { out += (out.empty() ? "" : "; ") + what; };
    if (outcome.score != stored.score) differs("score " + std::to_string(outcome.score) + " (stored " + std::to_string(stored.score) + ")");
    if (outcome.grades != stored.grades) differs("grades");
    if (outcome.misses != stored.misses) differs("misses " + std::to_string(outcome.misses) + " (stored " + std::to_string(stored.misses) + ")");
    if (outcome.maxCombo != stored.maxCombo) differs("max combo");
    // The comparison is exact, with no tolerance: the same input has to give the same double. An
    // outcome without an accuracy counts as different, since the row has one.
    if (!outcome.accuracy || *outcome.accuracy != stored.accuracy) differs("accuracy");
    // Without a graded press there is no mean, and an empty optional equals a stored run that has
    // none either. If just one side has a mean, the two differ.
    const std::optional<double> mean = outcome.timing.count > 0 ? std::optional<double>(outcome.timing.MeanMs()) : std::nullopt;
    if (mean != stored.meanErrorMs) differs("mean timing error");
    return out;
}

}  // namespace

int RunReplayCommand(std::vector<std::string> args) {
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    platform::Result<CommonOptions> common = ParseCommonOptions(args);
    if (!common) {
        std::fprintf(stderr, "beatduel replay: %s\n%s", common.Error().Text().c_str(), kUsage);
        return 2;
    }
    platform::Result<Options> parsed = ParseOptions(args);
    if (!parsed) {
        std::fprintf(stderr, "beatduel replay: %s\n%s", parsed.Error().Text().c_str(), kUsage);
        return 2;
    }
    const Options& options = parsed.Value();
    platform::Log::SetEcho(false);
    if (const platform::Result<void> prepared = PrepareSession(common.Value()); !prepared) {
        std::fprintf(stderr, "beatduel replay: %s\n", prepared.Error().Text().c_str());
        return 1;
    }
    const auto file = platform::DataFolder::Path() / "prefs.sqlite";
    // Tested before ScoreHistory opens the path, so a folder without a history gets a message that
    // names the folder.
    if (!platform::Files::Exists(file)) {
        std::fprintf(stderr, "beatduel replay: there is no score history in %s\n", platform::DataFolder::Path().string().c_str());
        return 1;
    }
    // These two outlive the block below, which closes the history before the replay starts.
    // Whatever later steps need from it has to be brought out through them.
    std::optional<content::ScoreRun> stored;
    std::vector<std::uint8_t> bytes;
    {
        content::ScoreHistory history(file);
        auto run = history.Run(options.runId);
        // If reading the row failed, its error is wrapped in the result type of the second query
        // and that query is not made. Both results then exist for the one check that follows.
        auto blob = run ? history.ReplayOf(options.runId) : decltype(history.ReplayOf(0))(run.Error());
        if (!run || !blob) {
            std::fprintf(stderr, "beatduel replay: %s\n", (!run ? run.Error() : blob.Error()).Text().c_str());
            return 1;
        }
        // A successful read can still hold an empty optional: the history was readable but has no
        // such run. The replay below is tested in the same two stages.
        if (!run.Value()) {
            std::fprintf(stderr, "beatduel replay: there is no run %lld in the score history\n", static_cast<long long>(options.runId));
            return 1;
        }
        stored = *run.Value();
        if (!blob.Value()) {
            std::fprintf(stderr, "beatduel replay: run %lld has no replay (a week, or a run kept before replays were)\n",
                         static_cast<long long>(options.runId));
            return 1;
        }
        bytes = std::move(*blob.Value());
    }
    replay::ReplayInput input;
    input.replay = bytes;
    input.content = common.Value().content;
    input.framesPerSecond = options.fps;
    const replay::ReplayOutcome outcome = replay::ReplayHeadless(input);
    std::string reason = outcome.reason;
    bool matches = false;
    if (outcome.Played()) {
        const std::string againstStored = AgainstStored(outcome, *stored);
        // A match needs both comparisons to agree. When both fail, the stored row's differences
        // are the ones reported: a score of 1200 against 1250 reads "score 1200 (stored 1250)". A
        // replay that was not played keeps matches false and the reason ReplayHeadless gave.
        matches = againstStored.empty() && outcome.matchesRecorded;
        if (!againstStored.empty()) reason = "the re-play differs from the stored run: " + againstStored;
        else if (!outcome.matchesRecorded) reason = "the re-play differs from the replay's record: " + outcome.differences;
    }
    const std::string report = ReportJson(*stored, outcome, matches, reason);
    if (options.report) {
        std::ofstream out(*options.report, std::ios::binary | std::ios::trunc);
        out << report;
        // Flushed before the stream is tested, because a full disk may show up only when the
        // buffer is written out.
        out.flush();
        if (!out) {
            std::fprintf(stderr, "beatduel replay: %s: cannot write the report\n", options.report->c_str());
            return 1;
        }
    } else {
        std::cout << report << std::flush;
    }
    if (!matches) {
        std::fprintf(stderr, "beatduel replay: run %lld: %s\n", static_cast<long long>(options.runId), reason.c_str());
        return 1;
    }
    std::fprintf(stderr, "beatduel replay: run %lld of %s played again: score %lld, as stored\n",
                 static_cast<long long>(options.runId), stored->asset.c_str(), static_cast<long long>(outcome.score));
    return 0;
}

}  // namespace app
