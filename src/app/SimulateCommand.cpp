#include "app/SimulateCommand.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <algorithm>
#include <optional>
#include <sstream>

#include "app/GameSession.h"
#include "app/SimulateWeek.h"
#include "content/LoadingTransition.h"
#include "gameplay/NoteObject.h"
#include "gameplay/Song.h"
#include "menu/OptionsV2.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/media/MediaBackend.h"
#include "scenes/SongScene.h"
#include "scenes/Scenes.h"

namespace app {
namespace {

constexpr const char* kUsage =
    "Usage: beatduel simulate --song ASSET [--difficulty N] [--bot] [--inputs FILE] [--fps N]\n"
    "       beatduel simulate --week NAME [--difficulty N] [--bot] [--inputs FILE] [--skip-every MS] ...\n"
    "                         [--content DIR] [--data DIR] [--option NAME=VALUE]... [--report FILE]\n"
    "                         [--events FILE] [--max-seconds S] [--screenshot FILE --screenshot-at S]\n"
    "                         [--ads none|banner|interstitial|rewarded|all|failing] (default none)\n";

struct ScriptEvent {
    long long timeMs = 0;
    enum class Kind { Down, Up, Pause, Resume } kind = Kind::Down;
    int lane = 0;
};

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
};

std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += c;
        }
    }
    return out;
}

std::string ParseScript(const std::string& path, std::vector<ScriptEvent>& out) {
    std::ifstream in(path);
    if (!in) return "cannot read the inputs file \"" + path + "\"";
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        ScriptEvent event;
        std::string first, second;
        if (!(words >> event.timeMs >> first)) return path + ":" + std::to_string(number) + ": expected \"T LANE down|up\" or \"T pause|resume\"";
        if (first == "pause") event.kind = ScriptEvent::Kind::Pause;
        else if (first == "resume") event.kind = ScriptEvent::Kind::Resume;
        else {
            if (first.size() != 1 || first[0] < '0' || first[0] > '3' || !(words >> second) || (second != "down" && second != "up"))
                return path + ":" + std::to_string(number) + ": expected a lane 0-3 and down or up";
            event.lane = first[0] - '0';
            event.kind = second == "down" ? ScriptEvent::Kind::Down : ScriptEvent::Kind::Up;
        }
        out.push_back(event);
    }
    std::stable_sort(out.begin(), out.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.timeMs < b.timeMs; });
    return {};
}

std::string ParseOptions(std::vector<std::string> args, Options& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto next = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        try {
            if (arg == "--week") {
                auto v = next();
                if (!v) return "--week needs a week name";
                options.week = *v;
            } else if (arg == "--skip-every") {
                auto v = next();
                if (!v) return "--skip-every needs milliseconds";
                options.skipEveryMs = std::stoi(*v);
                if (options.skipEveryMs < 1) return "--skip-every must be at least 1";
            } else if (arg == "--song") {
                auto v = next();
                if (!v) return "--song needs an asset name";
                options.song = *v;
            } else if (arg == "--difficulty") {
                auto v = next();
                if (!v) return "--difficulty needs a number";
                options.difficulty = std::stoi(*v);
            } else if (arg == "--bot") {
                options.bot = true;
            } else if (arg == "--inputs") {
                options.inputs = next();
                if (!options.inputs) return "--inputs needs a file";
            } else if (arg == "--fps") {
                auto v = next();
                if (!v) return "--fps needs a number";
                options.fps = std::stoi(*v);
                if (options.fps < 1 || options.fps > 10000) return "--fps must be between 1 and 10000";
            } else if (arg == "--option") {
                auto v = next();
                if (!v || v->find('=') == std::string::npos) return "--option needs NAME=VALUE";
                const auto eq = v->find('=');
                options.settings.emplace_back(v->substr(0, eq), v->substr(eq + 1));
            } else if (arg == "--report") {
                options.report = next();
                if (!options.report) return "--report needs a file";
            } else if (arg == "--events") {
                options.events = next();
                if (!options.events) return "--events needs a file";
            } else if (arg == "--max-seconds") {
                auto v = next();
                if (!v) return "--max-seconds needs a number";
                options.maxSeconds = std::stod(*v);
            } else {
                return "unknown option \"" + arg + "\"";
            }
        } catch (const std::exception&) {
            return "\"" + arg + "\" needs a number";
        }
    }
    if (options.song.empty() == options.week.empty()) return "give either --song or --week";
    return {};
}

}  // namespace

int RunSimulateCommand(std::vector<std::string> args) {
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        std::puts("\n--inputs FILE holds lines \"T LANE down|up\" or \"T pause|resume\", T in milliseconds on the\n"
                  "song clock; each is delivered as a key (lanes 0-3 as A S W D, pause as Escape) in the first\n"
                  "frame whose song clock reads at least T. The report is JSON on standard output or --report.");
        return 0;
    }
    CommonOptions common;
    std::string error = ParseCommonOptions(args, common);
    // Reports stay the same whatever ads would have done.
    if (!common.ads) common.ads = platform::ads::AdFill::None;
    Options options;
    if (error.empty()) error = ParseOptions(args, options);
    if (!error.empty()) {
        std::fprintf(stderr, "beatduel simulate: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    std::vector<ScriptEvent> script;
    if (options.inputs) {
        if (std::string problem = ParseScript(*options.inputs, script); !problem.empty()) {
            std::fprintf(stderr, "beatduel simulate: %s\n", problem.c_str());
            return 2;
        }
    }
    platform::Log::SetEcho(false);
    if (std::string problem = PrepareSession(common); !problem.empty()) {
        std::fprintf(stderr, "beatduel simulate: %s\n", problem.c_str());
        return 1;
    }

    platform::Engine::Options engineOptions;
    engineOptions.clock = platform::Engine::ClockMode::Manual;
    engineOptions.manualStepSeconds = 1.0 / options.fps;
    engineOptions.targetFrameRate = options.fps;
    engineOptions.waitForBackgroundWork = true;
    platform::Engine engine(engineOptions);
    platform::media::MediaOptions mediaOptions;
    mediaOptions.display = platform::media::Display::Headless;
    mediaOptions.screenshotPath = common.screenshot;
    mediaOptions.screenshotAtSeconds = common.screenshotAtSeconds;
    platform::media::MediaBackend media(engine, mediaOptions);
    scenes::RegisterScenes(engine);

    // As the menu would: the stored settings, then the overrides, then the choice of song.
    menu::OptionsV2::LoadOptionsData();
    if (options.bot) menu::OptionsV2::SetBotPlay(true);
    for (const auto& [name, value] : options.settings) {
        if (const auto error = menu::OptionsV2::SetOption(name, value)) {
            std::fprintf(stderr, "beatduel simulate: --option %s=%s: %s\n", name.c_str(), value.c_str(), error->message.c_str());
            return 2;
        }
    }
    scenes::BuildPersistentObjects(engine);
    content::LoadingTransition* transition = content::LoadingTransition::instance.Get();
    std::optional<WeekWatch> weekWatch;
    std::optional<SkipPresser> skipPresser;
    if (!options.week.empty()) {
        WeekChoice week;
        if (std::string problem = FindWeek(options.week, week); !problem.empty()) {
            std::fprintf(stderr, "beatduel simulate: %s\n", problem.c_str());
            return 2;
        }
        weekWatch.emplace(week);
        skipPresser.emplace(options.skipEveryMs);
        options.song = week.assetNames.front();
        StartWeek(*transition, week, options.difficulty);
    } else {
        transition->assetName = options.song;
        transition->packageName = scenes::PackOfSong(options.song);
        transition->curChartInt = options.difficulty;
        transition->isStoryMode = false;
        content::LoadingTransition::LoadScene(engine, content::SceneId::Song, content::HeldSong::Keep);
    }

    platform::Prefs& prefs = platform::Prefs::Shared();
    std::vector<std::string> stored;
    prefs.onSet = [&stored](std::string_view key) {
        if (key != "optionsdata" && std::find(stored.begin(), stored.end(), key) == stored.end()) stored.emplace_back(key);
    };

    std::ofstream events;
    if (options.events) events.open(*options.events);

    // What the song scene showed last; the scene is gone once the song ends.
    gameplay::PlayerStat stats;
    gameplay::Song::Tally tally;
    float health = 0;
    bool ended = false, dead = false, songSeen = false;
    double diedAt = -1;
    auto watch = [&] {
        gameplay::Song* song = gameplay::Song::instance.Get();
        if (!song) return;
        if (!songSeen) {
            songSeen = true;
            song->onNoteResolved = [&events, song](const gameplay::NoteObject& note, gameplay::Song::Resolution resolution,
                                                    gameplay::Song::Rating rating, float errorMs) {
                if (!events.is_open()) return;
                static const char* kGrades[] = {"Sick", "Good", "Bad", "Shit"};
                const char* what = resolution == gameplay::Song::Resolution::Miss  ? "miss"
                                   : resolution == gameplay::Song::Resolution::Hit ? "hit"
                                                                                   : kGrades[static_cast<int>(rating)];
                events << "{\"clockMs\":" << song->stopwatch.ElapsedMilliseconds() << ",\"side\":\""
                       << (note.mustHit ? "player" : "opponent") << "\",\"lane\":" << note.type << ",\"piece\":\""
                       << (note.susNote ? "hold" : "head") << "\",\"result\":\"" << what << "\",\"errorMs\":" << errorMs
                       << "}\n";
            };
        }
        if (weekWatch) weekWatch->Observe(*song);
        stats = song->playerOneStats;
        tally = song->GetTally();
        health = song->HealthValue;
        ended = ended || song->endSong;
        if (song->isDead && !dead) {
            dead = true;
            diedAt = engine.TimeSinceStart();
        }
    };
    auto originalDraw = engine.Hooks().draw;
    engine.Hooks().draw = [&] {
        watch();
        if (originalDraw) originalDraw();
    };
    std::size_t nextEvent = 0;
    auto originalInput = engine.Hooks().input;
    engine.Hooks().input = [&] {
        gameplay::Song* song = gameplay::Song::instance.Get();
        const long long clock = song ? song->stopwatch.ElapsedMilliseconds() : -1;
        while (song && nextEvent < script.size() && script[nextEvent].timeMs <= clock) {
            const ScriptEvent& event = script[nextEvent++];
            const bool toggle = event.kind == ScriptEvent::Kind::Pause || event.kind == ScriptEvent::Kind::Resume;
            using platform::render::Key;
            static const Key kLaneKeys[4] = {Key::A, Key::S, Key::W, Key::D};
            switch (event.kind) {
                case ScriptEvent::Kind::Down:
                    media.PushEvent(platform::render::KeyEvent(platform::render::InputEventType::KeyDown, kLaneKeys[event.lane]));
                    break;
                case ScriptEvent::Kind::Up:
                    media.PushEvent(platform::render::KeyEvent(platform::render::InputEventType::KeyUp, kLaneKeys[event.lane]));
                    break;
                case ScriptEvent::Kind::Pause:
                case ScriptEvent::Kind::Resume:
                    media.PushEvent(platform::render::KeyEvent(platform::render::InputEventType::KeyDown, Key::Escape));
                    media.PushEvent(platform::render::KeyEvent(platform::render::InputEventType::KeyUp, Key::Escape));
                    break;
            }
            // Escape toggles the pause: one toggle per frame, so a pause and a resume at the same
            // time both happen.
            if (toggle) break;
        }
        if (skipPresser) skipPresser->Frame(engine.TimeSinceStart(), media);
        if (originalInput) originalInput();
    };

    // Run until the song scene is left, the death screen has waited 5 s, or the limit.
    const double limitSeconds = options.maxSeconds > 0 ? options.maxSeconds : 60.0 * 30;
    std::string how = "timeout";
    long long frames = 0;
    bool leftSong = false;
    while (engine.TimeSinceStart() < limitSeconds) {
        engine.RunFrame();
        ++frames;
        const bool inSong = engine.ActiveSceneIndex() == 1 && gameplay::Song::instance;
        if (songSeen && !inSong) {
            leftSong = true;
            break;
        }
        if (dead && engine.TimeSinceStart() - diedAt >= 5.0) break;
        if (transition && transition->ShowingError()) break;
    }
    if (leftSong) how = ended ? "finished" : "quit";
    else if (dead) how = "dead";
    else if (transition && transition->ShowingError()) how = "error";
    if (weekWatch) weekWatch->Close(how == "finished" ? "quit" : how);

    std::ostringstream report;
    report << "{\"song\":\"" << Escape(options.song) << "\",\"difficulty\":" << options.difficulty
           << ",\"frames\":" << frames << ",\"fps\":" << options.fps << ",\"ended\":\"" << how << "\""
           << ",\"score\":" << stats.currentScore << ",\"combo\":" << stats.currentCombo
           << ",\"totalNoteHits\":" << stats.totalNoteHits << ",\"health\":" << health << ",\"grades\":{\"Sick\":"
           << tally.grades[0] << ",\"Good\":" << tally.grades[1] << ",\"Bad\":" << tally.grades[2]
           << ",\"Shit\":" << tally.grades[3] << "},\"misses\":" << tally.misses
           << ",\"player\":{\"notes\":" << tally.playerHeads << ",\"holdPieces\":" << tally.playerPieces << "}"
           << ",\"opponent\":{\"notes\":" << tally.opponentHeads << ",\"holdPieces\":" << tally.opponentPieces << "}"
           << ",\"storedScores\":{";
    prefs.onSet = nullptr;
    bool first = true;
    for (const std::string& key : stored) {
        report << (first ? "" : ",") << "\"" << Escape(key) << "\":" << prefs.GetInt(key, 0);
        first = false;
    }
    report << "}";
    if (weekWatch) {
        const std::string weekKey = (transition ? transition->saveName : std::string()) + std::to_string(options.difficulty);
        report << weekWatch->JsonFields(options.difficulty, prefs.GetInt(weekKey, 0), prefs.HasKey(weekKey));
    }
    if (transition && transition->ShowingError()) report << ",\"error\":\"" << Escape(transition->LastError()) << "\"";
    report << "}\n";
    if (options.report) {
        std::ofstream out(*options.report);
        out << report.str();
    } else {
        std::cout << report.str();
    }
    return how == "error" ? 1 : 0;
}

}  // namespace app
