/*
 * Plays a song or a story week headless on a manual clock and reports the result as JSON, with a
 * short summary on standard error. Options are parsed, the session and engine are set up, and play
 * starts through LoadingTransition. Two engine hooks then do the work: the input hook turns due
 * script events into key events, and the draw hook copies the live Song's state into a RunOutcome,
 * because the Song is gone once its scene is left. The frame loop decides when to stop; the code
 * after it names the ending, collects the stored scores and writes the report.
 */
#include "app/SimulateCommand.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <algorithm>
#include <functional>
#include <optional>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "app/GameSession.h"
#include "app/InputScript.h"
#include "app/SimulateWeek.h"
#include "app/TimingJson.h"
#include "content/CatalogueRecords.h"
#include "content/LoadingTransition.h"
#include "content/ScoreHistory.h"
#include "gameplay/NoteObject.h"
#include "gameplay/Song.h"
#include "menu/ButtonLayout.h"
#include "menu/OptionsV2.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/assets/AssetPacks.h"
#include "platform/assets/Catalogue.h"
#include "platform/media/MediaBackend.h"
#include "scenes/SongScene.h"
#include "scenes/Scenes.h"

namespace app {
namespace {

constexpr const char* kUsage =
    "Usage: beatduel simulate --song ASSET [--difficulty N] [--bot] [--inputs FILE] [--fps N]\n"
    "       beatduel simulate --week NAME [--difficulty N] [--bot] [--inputs FILE] [--skip-every MS] ...\n"
    "                         [--content DIR] [--data DIR] [--option NAME=VALUE]... [--report FILE]\n"
    "                         [--pack-store URL]\n"
    "                         [--events FILE] [--max-seconds S] [--screenshot FILE --screenshot-at S]\n"
    "                         [--ads none|banner|interstitial|rewarded|all|failing] (default none)\n"
    "                         [--practice-from MS] [--loop A,B]   (a song in practice: nothing is stored)\n";

// A song that has not been set up after this much play time will not be: the report ends.
constexpr double kLoadLimitSeconds = 120.0;

// What the command line asked for; a default stands when its option is absent. After ParseOptions
// exactly one of song and week is filled. A week run later puts its first song's name into song,
// so code that must tell the two kinds apart tests week.
struct Options {
    std::string song;
    std::string week;
    int skipEveryMs = 250;
    int difficulty = 0;
    bool bot = false;
    std::optional<std::string> inputs;
    int fps = 60;
    std::vector<std::pair<std::string, std::string>> settings;
    std::optional<std::string> report;
    std::optional<std::string> events;
    double maxSeconds = 0;  // 0: the song's length plus a margin
    // Its presence alone makes the run a practice, so it stays empty unless --practice-from or
    // --loop was given.
    std::optional<content::PracticeRequest> practice;
};

// Reads the whole script in binary mode, so its line endings reach ParseInputScript unchanged. An
// unreadable script and a malformed one come back the same way, as an error.
platform::Result<std::vector<ScriptEvent>> ParseScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return platform::Error{"cannot read the inputs file", path};
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return ParseInputScript(text, path);
}

// A whole number or a plain decimal: "12x" and "" are refused, not read as 12 and 0.
template <class T>
std::optional<T> Number(const std::string& text) {
    try {
        std::size_t used = 0;
        T value;
        if constexpr (std::is_same_v<T, int>) value = std::stoi(text, &used);
        else value = std::stod(text, &used);
        // The count of characters read must cover the whole text. As an int, "1.5" stops after 1
        // of 3 characters and is refused; as a double it is read in full. A number out of range
        // throws and ends up as nullopt too.
        if (used != text.size()) return std::nullopt;
        return value;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Walks the arguments once and returns at the first mistake. Options that take a value fetch it
// through next. Repeating --song, --week or --fps replaces the earlier value, while --option pairs
// add up in the order given. Rules that involve two options are checked after the loop, so their
// order on the command line does not matter.
platform::Result<Options> ParseOptions(const std::vector<std::string>& args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves the loop's own index onto the value, so the loop's increment then steps past it.
        // At the end of the list it returns nullopt and leaves the index alone.
        auto next = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        auto fail = [](std::string message) { return platform::Error{std::move(message), {}}; };
        if (arg == "--week") {
            auto v = next();
            if (!v || v->empty()) return fail("--week needs a week name");
            options.week = *v;
        } else if (arg == "--skip-every") {
            auto v = next();
            const auto n = v ? Number<int>(*v) : std::nullopt;
            if (!n || *n < 1) return fail("--skip-every needs a whole number of milliseconds, at least 1");
            options.skipEveryMs = *n;
        } else if (arg == "--song") {
            auto v = next();
            if (!v || v->empty()) return fail("--song needs an asset name");
            options.song = *v;
        } else if (arg == "--difficulty") {
            auto v = next();
            const auto n = v ? Number<int>(*v) : std::nullopt;
            if (!n) return fail("--difficulty needs a whole number");
            options.difficulty = *n;
        } else if (arg == "--bot") {
            options.bot = true;
        } else if (arg == "--inputs") {
            options.inputs = next();
            if (!options.inputs) return fail("--inputs needs a file");
        } else if (arg == "--fps") {
            auto v = next();
            const auto n = v ? Number<int>(*v) : std::nullopt;
            if (!n || *n < 1 || *n > 10000) return fail("--fps needs a whole number between 1 and 10000");
            options.fps = *n;
        } else if (arg == "--option") {
            auto v = next();
            if (!v || v->find('=') == std::string::npos) return fail("--option needs NAME=VALUE");
            // Split at the first "=", so the value may contain more of them: "a=b=c" gives the
            // name "a" and the value "b=c". Whether the name exists is left to SetOption.
            const auto eq = v->find('=');
            options.settings.emplace_back(v->substr(0, eq), v->substr(eq + 1));
        } else if (arg == "--report") {
            options.report = next();
            if (!options.report) return fail("--report needs a file");
        } else if (arg == "--events") {
            options.events = next();
            if (!options.events) return fail("--events needs a file");
        } else if (arg == "--practice-from") {
            auto v = next();
            const auto n = v ? Number<double>(*v) : std::nullopt;
            // Written as a negated comparison because std::stod also reads "nan". Every ordered
            // comparison with NaN is false, so "n < 0" would let it through where this form
            // refuses it. The checks of --loop and --max-seconds use the same form.
            if (!n || !(*n >= 0)) return fail("--practice-from needs a chart time in milliseconds, 0 or more");
            if (!options.practice) options.practice.emplace();
            options.practice->startMs = *n;
        } else if (arg == "--loop") {
            auto v = next();
            // npos stands both for a missing value and for a value without a comma, so the two
            // cases lead to the same message. "1000,5000" gives a = 1000 and b = 5000.
            const auto comma = v ? v->find(',') : std::string::npos;
            const auto a = comma != std::string::npos ? Number<double>(v->substr(0, comma)) : std::nullopt;
            const auto b = comma != std::string::npos ? Number<double>(v->substr(comma + 1)) : std::nullopt;
            if (!a || !b || !(*a >= 0) || !(*b > *a)) return fail("--loop needs A,B: chart times in milliseconds, 0 <= A < B");
            // The loop's start becomes the practice start unless one is already set. "--loop
            // 1000,5000" alone starts at 1000; with "--practice-from 500" before it, play starts
            // at 500 and the loop stays as given. With the two options swapped, --practice-from
            // overwrites the 1000, so the result is the same.
            const bool startGiven = options.practice.has_value();
            if (!options.practice) options.practice.emplace();
            options.practice->loop = content::PracticeRequest::Loop{*a, *b};
            if (!startGiven) options.practice->startMs = *a;
        } else if (arg == "--max-seconds") {
            auto v = next();
            const auto n = v ? Number<double>(*v) : std::nullopt;
            if (!n || !(*n > 0)) return fail("--max-seconds needs a number of seconds above 0");
            options.maxSeconds = *n;
        } else {
            return fail("unknown option \"" + arg + "\"");
        }
    }
    // The two tests are equal when both names are missing and when both are given, so this one
    // comparison refuses either case.
    if (options.song.empty() == options.week.empty()) return platform::Error{"give either --song or --week", {}};
    if (options.practice && !options.week.empty()) return platform::Error{"a week has no practice: --practice-from and --loop take --song", {}};
    return options;
}

// What a run saw, for the report.
struct RunOutcome {
    // Stays "timeout" when none of the endings tested after the frame loop applies, which means
    // that the time limit ran out.
    std::string ended = "timeout";
    long long frames = 0;
    gameplay::PlayerStat stats;
    gameplay::Song::Tally tally;
    content::TimingHistogram timing;
    std::optional<double> accuracy;  // of a finished run
    float health = 0;
    // Stays -1 with an empty chartName in a report of a song that was never set up.
    int playedChart = -1;
    std::string chartName;
    int arrowLayout = 0;  // the arrow layout the song was set up with
    std::vector<std::string> warnings;
    std::string error;
    std::vector<std::pair<std::string, int>> storedScores;
    std::string notStored;  // why what the run was to keep is not kept; empty when it is
    int practiceLoops = 0;
};

// The run in a few lines for a person: grades, timing and the histogram's filled bins.
std::string SummaryText(const Options& options, const RunOutcome& run) {
    using Histogram = content::TimingHistogram;
    // Each piece is formatted into this buffer and then appended, so a very long song name is cut
    // by snprintf and cannot overrun it.
    char line[256];
    std::string out;
    std::snprintf(line, sizeof line, "%s, difficulty %d: %s, score %d, max combo %d\n",
                  options.week.empty() ? options.song.c_str() : options.week.c_str(), options.difficulty,
                  run.ended.c_str(), run.stats.currentScore, run.stats.highestCombo);
    out += line;
    std::snprintf(line, sizeof line, "  Sick %d  Good %d  Bad %d  Shit %d  misses %d\n", run.tally.grades[0],
                  run.tally.grades[1], run.tally.grades[2], run.tally.grades[3], run.tally.misses);
    out += line;
    if (run.accuracy) {
        std::snprintf(line, sizeof line, "  accuracy %.2f%%\n", *run.accuracy);
        out += line;
    }
    if (run.timing.count == 0) return out + "  timing: no graded presses\n";
    std::snprintf(line, sizeof line, "  timing: %d presses, mean %+.1f ms (positive late), spread %.1f ms\n",
                  run.timing.count, run.timing.MeanMs(), run.timing.SpreadMs());
    out += line;
    // Starts at 1 so that the division for the bars below can never be by zero.
    int most = 1;
    for (int count : run.timing.counts) most = std::max(most, count);
    for (int bin = 0; bin < Histogram::kBins; ++bin) {
        const int count = run.timing.counts[static_cast<std::size_t>(bin)];
        if (count == 0) continue;
        std::snprintf(line, sizeof line, "  %+5d..%+5d ms %6d ", Histogram::EdgeMs(bin), Histogram::EdgeMs(bin + 1), count);
        out += line;
        // Scales the bars so the fullest bin gets 40 marks, and rounds up so a filled bin shows at
        // least one. With most = 200, a count of 1 gives (40 + 199) / 200 = 1 and a count of 200
        // gives (8000 + 199) / 200 = 40.
        out.append(static_cast<std::size_t>((count * 40 + most - 1) / most), '#');
        out += '\n';
    }
    return out;
}

// What the run stored only in memory, which goes with the process: the score keys the store
// holds back and the runs the history could not write, each with the reason.
std::string WhatWasNotStored(const platform::Prefs& prefs) {
    std::string what;
    auto add = [&what](const std::string& piece) { what += (what.empty() ? "" : "; ") + piece; };
    std::vector<std::string> keys = prefs.PendingKeys();
    // This key is no score, so it must not make a run count as unstored. The onSet hook in
    // RunSimulateCommand passes over the same key.
    std::erase(keys, "optionsdata");
    if (!keys.empty()) {
        std::string names;
        for (const std::string& key : keys) names += (names.empty() ? "" : ", ") + key;
        add("the score " + names + " (" + (prefs.Trouble() ? prefs.Trouble()->Text() : std::string("the store refused it")) +
            ")");
    }
    const content::ScoreHistory& history = content::ScoreHistory::Shared();
    if (history.PendingCount() > 0) {
        add(std::to_string(history.PendingCount()) + (history.PendingCount() == 1 ? " run" : " runs") +
            " of the score history (" +
            (history.LastFailure() ? history.LastFailure()->Text() : std::string("the history refused it")) + ")");
    }
    return what;
}

// Builds the whole report as one object. The keys accuracy, notStored, practice and error appear
// just when they have something to say, so a reader has to treat them as optional. The extraFields
// callback may add keys to the same object near its end; a week run uses it, and for a single song
// the function is empty.
std::string ReportJson(const Options& options, const RunOutcome& run,
                       const std::function<void(rapidjson::Writer<rapidjson::StringBuffer>&)>& extraFields) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> json(buffer);
    auto key = [&json](const char* name) { json.Key(name); };
    auto text = [&json](const std::string& value) { json.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size())); };
    json.StartObject();
    key("song");
    text(options.song);
    key("difficulty");
    json.Int(options.difficulty);
    key("chart");
    json.StartObject();
    key("index");
    json.Int(run.playedChart);
    key("name");
    text(run.chartName);
    json.EndObject();
    key("arrowLayout");
    json.Int(run.arrowLayout);
    key("frames");
    json.Int64(run.frames);
    key("fps");
    json.Int(options.fps);
    key("ended");
    text(run.ended);
    key("score");
    json.Int(run.stats.currentScore);
    key("combo");
    json.Int(run.stats.currentCombo);
    key("totalNoteHits");
    json.Int(run.stats.totalNoteHits);
    key("health");
    json.Double(static_cast<double>(run.health));
    key("grades");
    json.StartObject();
    // The index ties the tally to kGradeNames, so both have to keep the same order of grades.
    for (std::size_t g = 0; g < 4; ++g) {
        key(kGradeNames[g]);
        json.Int(run.tally.grades[g]);
    }
    json.EndObject();
    key("misses");
    json.Int(run.tally.misses);
    key("maxCombo");
    json.Int(run.stats.highestCombo);
    if (run.accuracy) {
        key("accuracy");
        json.Double(*run.accuracy);
    }
    WriteTiming(json, run.timing);
    auto side = [&](const char* name, int heads, int pieces) {
        key(name);
        json.StartObject();
        key("notes");
        json.Int(heads);
        key("holdPieces");
        json.Int(pieces);
        json.EndObject();
    };
    side("player", run.tally.playerHeads, run.tally.playerPieces);
    side("opponent", run.tally.opponentHeads, run.tally.opponentPieces);
    key("storedScores");
    json.StartObject();
    for (const auto& [name, value] : run.storedScores) {
        // The writer takes the first string of each pair inside an object as its key, so the name
        // can go through the same helper as a value. That also escapes whatever the key contains.
        text(name);
        json.Int(value);
    }
    json.EndObject();
    if (!run.notStored.empty()) {
        key("notStored");
        text(run.notStored);
    }
    key("warnings");
    json.StartArray();
    for (const std::string& warning : run.warnings) text(warning);
    json.EndArray();
    if (options.practice) {
        // Only in practice, so a run that counts reports as it always has.
        key("practice");
        json.StartObject();
        key("startMs");
        json.Double(options.practice->startMs);
        if (options.practice->loop) {
            key("loop");
            json.StartArray();
            json.Double(options.practice->loop->startMs);
            json.Double(options.practice->loop->endMs);
            json.EndArray();
            key("loopsPlayed");
            json.Int(run.practiceLoops);
        }
        json.EndObject();
    }
    if (extraFields) extraFields(json);
    if (!run.error.empty()) {
        key("error");
        text(run.error);
    }
    json.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

// Writes to standard output when no path is given. In both cases the stream is flushed before it
// is tested, because a failed write may stay hidden in the buffer until then. Opening and writing
// have separate messages, so the user can tell a bad path from a full disk.
platform::Result<void> WriteReport(const std::optional<std::string>& path, const std::string& report) {
    if (!path) {
        std::cout << report << std::flush;
        if (!std::cout) return platform::Error{"cannot write the report to standard output", {}};
        return {};
    }
    std::ofstream out(*path, std::ios::binary | std::ios::trunc);
    if (!out) return platform::Error{"cannot open the report file for writing", *path};
    out << report;
    out.flush();
    if (!out) return platform::Error{"cannot write the report file", *path};
    return {};
}

}  // namespace

int RunSimulateCommand(std::vector<std::string> args) {
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        std::puts("\n--inputs FILE holds lines \"T LANE down|up\" or \"T pause|resume\", T in milliseconds on the\n"
                  "song clock; each is delivered as a key (lanes 0-3 as their first keys, A S W D unless\n"
                  "--option keysLeft=... and so on rebinds them; pause as Escape or keysPause's first key) in the\n"
                  "first frame whose song clock reads at least T. The report is JSON on standard output or --report.");
        return 0;
    }
    platform::Result<CommonOptions> common = ParseCommonOptions(args);
    if (!common) {
        // An error that names a file is a failure of the run: status 1, without the usage text.
        // Any other is a mistake on the command line: status 2, with it.
        const bool usage = common.Error().file.empty();
        std::fprintf(stderr, "beatduel simulate: %s\n%s", common.Error().Text().c_str(), usage ? kUsage : "");
        return usage ? 2 : 1;
    }
    platform::Result<Options> parsed = ParseOptions(args);
    if (!parsed) {
        std::fprintf(stderr, "beatduel simulate: %s\n%s", parsed.Error().Text().c_str(), kUsage);
        return 2;
    }
    // Not const, because a week run writes the name of its first song into it further down.
    Options& options = parsed.Value();
    // Reports stay the same whatever ads would have done.
    if (!common.Value().ads) common.Value().ads = platform::ads::AdFill::None;
    std::vector<ScriptEvent> script;
    // The script is parsed before the session is prepared, so a mistake in it ends the command
    // before an engine exists.
    if (options.inputs) {
        platform::Result<std::vector<ScriptEvent>> read = ParseScript(*options.inputs);
        if (!read) {
            std::fprintf(stderr, "beatduel simulate: %s\n", read.Error().Text().c_str());
            return 2;
        }
        script = std::move(read.Value());
    }
    platform::Log::SetEcho(false);
    if (const platform::Result<void> prepared = PrepareSession(common.Value()); !prepared) {
        std::fprintf(stderr, "beatduel simulate: %s\n", prepared.Error().Text().c_str());
        return 1;
    }
    platform::Engine::Options engineOptions;
    // On the manual clock each frame advances play time by a fixed step, however long it really
    // takes, so the outcome does not depend on the speed of the machine. With --fps 50 the step is
    // 1.0 / 50 = 0.02 s. The 1.0 matters: an integer 1 would divide to 0 for any rate above 1.
    engineOptions.clock = platform::Engine::ClockMode::Manual;
    engineOptions.manualStepSeconds = 1.0 / options.fps;
    engineOptions.targetFrameRate = options.fps;
    engineOptions.waitForBackgroundWork = true;
    platform::Engine engine(engineOptions);
    platform::media::MediaOptions mediaOptions;
    mediaOptions.display = platform::media::Display::Headless;
    mediaOptions.layout = scenes::kLayoutSize;
    mediaOptions.screenshotPath = common.Value().screenshot;
    mediaOptions.screenshotAtSeconds = common.Value().screenshotAtSeconds;
    // Holds on to the engine, so it is declared after it and thereby destroyed first.
    platform::media::MediaBackend media(engine, mediaOptions);
    scenes::RegisterScenes(engine);
    // The manual clock runs far faster than the wall clock a download is paced on: a headless
    // run installs packs at full speed so the song plays within its frames.
    platform::assets::AssetPacks::SetBandwidthLimit(0);
    // Nobody hears the run, and sees only a screenshot if one is asked for: pictures decode when
    // first drawn and sounds are known by their lengths, which is all the run's timing reads.
    platform::assets::Catalogue::Current().SetMediaDecoding(platform::assets::MediaDecoding::SizesOnly);

    // As the menu would: the stored settings, then the overrides, then the choice of song.
    menu::OptionsV2::LoadOptionsData();
    // Applied before the --option pairs, so a pair that names the same setting has the last word,
    // and a later pair wins over an earlier one. A refused pair ends the command before any scene
    // is loaded.
    if (options.bot) menu::OptionsV2::SetBotPlay(true);
    for (const auto& [name, value] : options.settings) {
        if (const auto set = menu::OptionsV2::SetOption(name, value); !set) {
            std::fprintf(stderr, "beatduel simulate: --option %s=%s: %s\n", name.c_str(), value.c_str(), set.Error().message.c_str());
            return 2;
        }
    }
    scenes::BuildPersistentObjects(engine);
    // Read after BuildPersistentObjects, which has to have run before the transition can be used
    // to start a song or a week.
    content::LoadingTransition* transition = content::LoadingTransition::instance.Get();
    std::optional<WeekWatch> weekWatch;
    std::optional<SkipPresser> skipPresser;
    if (!options.week.empty()) {
        platform::Result<WeekChoice> found = FindWeek(options.week);
        if (!found) {
            std::fprintf(stderr, "beatduel simulate: %s\n", found.Error().Text().c_str());
            return 2;
        }
        const WeekChoice& week = found.Value();
        weekWatch.emplace(week);
        skipPresser.emplace(options.skipEveryMs);
        // The report's "song" key and the warning about a missing difficulty need a song name, so
        // a week goes under its first one. The summary still prints the week's name.
        options.song = week.assetNames.front();
        StartWeek(*transition, week, options.difficulty);
    } else {
        // These fields describe the song to load, so they are filled before LoadScene is called.
        // The practice request is passed on as it is and is empty for an ordinary run.
        transition->assetName = options.song;
        transition->packageName = scenes::PackOfSong(options.song);
        transition->curChartInt = options.difficulty;
        transition->isStoryMode = false;
        transition->practice = options.practice;
        content::LoadingTransition::LoadScene(engine, content::SceneId::Song, content::HeldSong::Keep);
    }

    platform::Prefs& prefs = platform::Prefs::Shared();
    std::vector<std::string> stored;
    // Notes each key once, in the order of first writing, and leaves the value alone. Values are
    // read after the run, so a key that was written several times reports its final one.
    prefs.onSet = [&stored](std::string_view key) {
        if (key != "optionsdata" && std::find(stored.begin(), stored.end(), key) == stored.end()) stored.emplace_back(key);
    };

    std::ofstream events;
    if (options.events) {
        events.open(*options.events, std::ios::binary | std::ios::trunc);
        if (!events) {
            std::fprintf(stderr, "beatduel simulate: %s: cannot open the events file for writing\n", options.events->c_str());
            return 1;
        }
    }

    // What the song scene showed last; the scene is gone once the song ends.
    RunOutcome run;
    bool ended = false, dead = false, songSeen = false, setUp = false;
    double diedAt = -1;
    // Called from the draw hook in each frame. It overwrites the outcome with the current state,
    // so the last copy made before the scene goes away is what the report shows. Without a Song it
    // returns at once and leaves that copy untouched.
    auto watch = [&] {
        gameplay::Song* song = gameplay::Song::instance.Get();
        if (!song) return;
        // Set at the first sight of a Song and never cleared. The frame loop relies on it to tell
        // a song that has been left from one that has not appeared yet.
        if (!songSeen) {
            songSeen = true;
            song->onNoteResolved = [&events, song](const gameplay::NoteObject& note, gameplay::Song::Resolution resolution,
                                                    gameplay::Song::Rating rating, float errorMs) {
                if (!events.is_open()) return;
                // Misses and hits have words of their own. Any other resolution is named by its
                // rating, whose numeric value indexes kGradeNames, so reordering the Rating enum
                // would mislabel the events.
                const char* what = resolution == gameplay::Song::Resolution::Miss  ? "miss"
                                   : resolution == gameplay::Song::Resolution::Hit ? "hit"
                                                                                   : kGradeNames[static_cast<int>(rating)];
                rapidjson::StringBuffer line;
                rapidjson::Writer<rapidjson::StringBuffer> json(line);
                json.StartObject();
                json.Key("clockMs");
                json.Int64(song->stopwatch.ElapsedMilliseconds());
                json.Key("side");
                json.String(note.mustHit ? "player" : "opponent");
                json.Key("lane");
                json.Int(note.type);
                json.Key("piece");
                json.String(note.susNote ? "hold" : "head");
                json.Key("result");
                json.String(what);
                json.Key("errorMs");
                json.Double(static_cast<double>(errorMs));
                json.EndObject();
                // One complete JSON object per line, so the events can be read line by line, even
                // from a run that stopped early.
                events.write(line.GetString(), static_cast<std::streamsize>(line.GetSize()));
                events.put('\n');
            };
        }
        // Done once, when setup has finished, because the chart really played is known by then and
        // may differ from the difficulty asked for.
        if (!setUp && song->songSetupDone) {
            setUp = true;
            run.playedChart = song->playedChart;
            run.arrowLayout = menu::ArrowPositionInPlay(song->settings.arrowLayout);
            // The sign is tested before the cast: -1 turned into a size_t would be a huge index. A
            // chart outside the list leaves the name empty.
            if (song->songAsyncData && song->playedChart >= 0 &&
                static_cast<std::size_t>(song->playedChart) < song->songAsyncData->Charts.size()) {
                run.chartName = song->songAsyncData->Charts[static_cast<std::size_t>(song->playedChart)].name;
            }
            if (song->playedChart != options.difficulty && song->songAsyncData) {
                run.warnings.push_back("difficulty " + std::to_string(options.difficulty) + " is not a chart of " +
                                       options.song + ", which has " + std::to_string(song->songAsyncData->Charts.size()) +
                                       "; chart " + std::to_string(song->playedChart) + " (" + run.chartName +
                                       ") was played and its score is stored under difficulty " +
                                       std::to_string(options.difficulty));
            }
        }
        if (weekWatch) weekWatch->Observe(*song);
        run.stats = song->playerOneStats;
        run.tally = song->GetTally();
        run.timing = song->Timing();
        run.health = song->HealthValue;
        run.practiceLoops = song->PracticeLoopsPlayed();
        // Remembered once seen, because the flag disappears with the Song. After the loop it
        // separates "finished" from "quit".
        ended = ended || song->endSong;
        // The moment of death is taken once, in the first frame that shows it, so the 5 s wait in
        // the loop does not start over with each frame.
        if (song->isDead && !dead) {
            dead = true;
            diedAt = engine.TimeSinceStart();
        }
    };
    // The hook that was there before is kept and called at the end of the new one, so what it did
    // goes on. The input hook below is chained in the same way.
    auto originalDraw = engine.Hooks().draw;
    engine.Hooks().draw = [&] {
        watch();
        // The run ends as the song scene is left: the scene after it would be built for nothing.
        const std::optional<int> next = engine.PendingSceneIndex();
        // The songSeen test leaves the loads that lead up to the song alone. A pending load of the
        // Song scene itself is still built.
        if (songSeen && next && *next != content::BuildIndex(content::SceneId::Song)) engine.SkipBuildOfPendingLoad();
        if (originalDraw) originalDraw();
    };
    std::size_t nextEvent = 0;
    auto originalInput = engine.Hooks().input;
    engine.Hooks().input = [&] {
        gameplay::Song* song = gameplay::Song::instance.Get();
        // Without a Song there is no clock to compare with. The events then stay queued, since
        // nextEvent does not move, and none is lost to a long load.
        const long long clock = song ? song->stopwatch.ElapsedMilliseconds() : -1;
        // Sends every event that has become due, which may be several in one frame. It stops at
        // the first one still ahead, so it depends on ParseInputScript returning them in time
        // order.
        while (song && nextEvent < script.size() && script[nextEvent].timeMs <= clock) {
            const ScriptEvent& event = script[nextEvent++];
            const bool toggle = event.kind == ScriptEvent::Kind::Pause || event.kind == ScriptEvent::Kind::Resume;
            // The script presses the keys the run's settings bind (--option can move them), each at
            // the instant the song clock shows its time, so it is judged at exactly that time
            // whatever the frame rate.
            using platform::render::InputEventType;
            const double at = song->stopwatch.SecondsWhenMs(static_cast<double>(event.timeMs));
            auto press = [&](InputEventType type, std::int32_t code) {
                platform::render::InputEvent key = platform::render::KeyEvent(type, platform::render::KeyFromKeycode(code), code);
                // Stamps the key with its own time, not the frame's: an event for 1005 ms that
                // goes out in a frame whose clock reads 1016 is still judged at 1005.
                key.timeSeconds = at;
                media.PushEvent(key);
            };
            const std::int32_t pauseKey = song->settings.keysPause.keycodes[0];
            switch (event.kind) {
                case ScriptEvent::Kind::Down:
                    press(InputEventType::KeyDown, song->settings.LaneKeys(static_cast<std::size_t>(event.lane)).keycodes[0]);
                    break;
                case ScriptEvent::Kind::Up:
                    press(InputEventType::KeyUp, song->settings.LaneKeys(static_cast<std::size_t>(event.lane)).keycodes[0]);
                    break;
                case ScriptEvent::Kind::Pause:
                case ScriptEvent::Kind::Resume:
                    // Pause and resume send the same press and release, since the key toggles.
                    // Which of the two happens depends on the song's state, not on the word in the
                    // script.
                    press(InputEventType::KeyDown, pauseKey);
                    press(InputEventType::KeyUp, pauseKey);
                    break;
            }
            // Escape toggles the pause: one toggle per frame, so a pause and a resume at the same
            // time both happen.
            if (toggle) break;
        }
        // Present for weeks alone. It is paced by the engine's time, because no song clock need
        // exist at the moments when something is to be skipped.
        if (skipPresser) skipPresser->Frame(engine.TimeSinceStart(), media);
        if (originalInput) originalInput();
    };

    // Run until the song scene is left, the death screen has waited 5 s, or the limit. A song
    // still loading when its time is up ends as an error, with what it was waiting for.
    const double limitSeconds = options.maxSeconds > 0 ? options.maxSeconds : 60.0 * 30;
    // Keeps the loading limit within the overall one. With --max-seconds 30 a song still loading
    // at 30 s ends as "error" with its loading step, where a plain 120 s limit would have left it
    // a bare "timeout". Without the option the overall limit is 1800 s and loading gets 120 s.
    const double loadLimitSeconds = std::min(limitSeconds, kLoadLimitSeconds);
    bool leftSong = false;
    std::string stuck;
    while (engine.TimeSinceStart() < limitSeconds) {
        engine.RunFrame();
        ++run.frames;
        // Asks for the active scene and for a live Song, as either can be missing while scenes
        // change.
        const bool inSong = engine.ActiveSceneIndex() == content::BuildIndex(content::SceneId::Song) && gameplay::Song::instance;
        if (songSeen && !inSong) {
            leftSong = true;
            break;
        }
        if (dead && engine.TimeSinceStart() - diedAt >= 5.0) break;
        if (transition && transition->ShowingError()) break;
        if (!setUp && engine.TimeSinceStart() >= loadLimitSeconds) {
            const gameplay::Song* song = gameplay::Song::instance.Get();
            // Takes the most exact description at hand: the step the song itself reports, else
            // that its scene exists, else that the scene has not come up.
            const std::string step = song && !song->loadingStep.empty() ? song->loadingStep
                                     : song                            ? "starting the song scene"
                                                                       : "waiting for the song scene";
            char seconds[32];
            // "%g" leaves out trailing zeros, so the message says "120" or "1.5" where
            // std::to_string would print six decimals.
            std::snprintf(seconds, sizeof seconds, "%g", loadLimitSeconds);
            stuck = std::string("the loading screen was still up after ") + seconds + " s of play time, " + step;
            break;
        }
    }
    // The order decides when several endings apply. A player who died and left the scene within
    // the 5 s is reported as "quit", because leaving is tested before death.
    if (leftSong) run.ended = ended ? "finished" : "quit";
    else if (dead) run.ended = "dead";
    else if (transition && transition->ShowingError()) {
        run.ended = "error";
        run.error = transition->LastError();
    } else if (!stuck.empty()) {
        run.ended = "error";
        run.error = stuck;
    }
    if (run.ended == "finished" && transition && transition->finishedRun) run.accuracy = transition->finishedRun->accuracy;
    if (weekWatch) weekWatch->Close(run.ended == "finished" ? "quit" : run.ended);
    // Prefs is shared and outlives this function, while the callback refers to the local list, so
    // it is taken off once the run is over.
    prefs.onSet = nullptr;
    for (const std::string& key : stored) run.storedScores.emplace_back(key, prefs.GetInt(key, 0));
    // A score that stayed in memory is lost with the process, so the reason goes into the report,
    // becomes a warning and also turns the exit status to 1.
    run.notStored = WhatWasNotStored(prefs);
    if (!run.notStored.empty()) run.warnings.push_back("the run was not stored: " + run.notStored);
    for (const std::string& warning : run.warnings) std::fprintf(stderr, "beatduel simulate: warning: %s\n", warning.c_str());
    if (!run.error.empty()) platform::Log::Warning("simulate: " + run.error);

    std::function<void(rapidjson::Writer<rapidjson::StringBuffer>&)> weekFields;
    if (weekWatch) {
        // A week's score key is the save name followed directly by the difficulty: "abc" and 2
        // give "abc2".
        const std::string weekKey = (transition ? transition->saveName : std::string()) + std::to_string(options.difficulty);
        const int storedWeek = prefs.GetInt(weekKey, 0);
        // GetInt returns 0 for a missing key as well as for a stored 0, so HasKey is asked too, to
        // keep the two apart in the report.
        const bool weekStored = prefs.HasKey(weekKey);
        // By value: the report is written after this block, when these locals are gone.
        weekFields = [&weekWatch, &options, storedWeek, weekStored](rapidjson::Writer<rapidjson::StringBuffer>& json) {
            weekWatch->WriteJson(json, options.difficulty, storedWeek, weekStored);
        };
    }
    // Goes to standard error, since standard output may be carrying the JSON report.
    std::fprintf(stderr, "beatduel simulate: %s", SummaryText(options, run).c_str());
    if (const platform::Result<void> written = WriteReport(options.report, ReportJson(options, run, weekFields)); !written) {
        std::fprintf(stderr, "beatduel simulate: %s\n", written.Error().Text().c_str());
        return 1;
    }
    // Checked after the report is out, so a failed screenshot changes the exit status but does not
    // cost the user the result.
    if (!media.ScreenshotError().empty()) {
        std::fprintf(stderr, "beatduel simulate: %s\n", media.ScreenshotError().c_str());
        return 1;
    }
    // The conditional binds more loosely than "||", so either condition gives 1. Dying, quitting
    // or reaching the time limit are valid results of a simulation and give 0.
    return run.ended == "error" || !run.notStored.empty() ? 1 : 0;
}

}  // namespace app
