/*
 * Makes a replay of a song without a person playing, and cheap variants of it. The game is run
 * twice as a child process: first with its bot, whose event log shows where the notes are, then
 * with a script of presses worked out from those notes. Replay and score are then read from the
 * score database the second run left in its data folder. The variants rewrite three volume
 * settings inside an existing replay and need no further run of the game.
 */
#include "loadtest/ScriptedRun.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <rapidjson/document.h>

#include "content/ScoreHistory.h"
#include "gameplay/Replay.h"

namespace server_load {
namespace {

// timeMs is the note's own time, not the moment the bot hit it. Hold pieces are kept apart because
// they get no press of their own.
struct Note {
    double timeMs = 0;
    int lane = 0;
    bool hold = false;
};

std::string Quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

// Blocks until the game has ended. The data folder receives its output log and, after a run, the
// prefs.sqlite that RecordScriptedRun opens, so each run needs a folder of its own.
platform::Result<void> Simulate(const ScriptedRunRequest& request, const std::string& extra,
                                const std::filesystem::path& data) {
    std::filesystem::create_directories(data);
    const std::string command = Quoted(request.game) + " simulate --song " + request.asset + " --difficulty " +
                                std::to_string(request.difficulty) + " --fps 1000 --content " + Quoted(request.content) +
                                " --data " + Quoted(data) + " " + extra + " > " + Quoted(data / "simulate.log") +
                                " 2>&1";
    const int status = std::system(command.c_str());
    // The exit code means something only after a normal exit, so a game or shell ended by a signal
    // is also reported as a failure.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return platform::Error{"beatduel simulate failed (see " + (data / "simulate.log").string() + ")"};
    return {};
}

// `name=value` in a settings text given a new value.
void SetSetting(std::string& settings, const std::string& name, const std::string& value) {
    const std::string key = name + "=";
    // The leading space keeps a longer name that merely ends in this one from matching. A setting
    // at the very start has no space before it and is looked for separately; + 1 then steps past
    // the space.
    std::size_t at = settings.rfind(" " + key);
    at = at == std::string::npos ? (settings.compare(0, key.size(), key) == 0 ? 0 : std::string::npos) : at + 1;
    if (at == std::string::npos) {
        settings += " " + key + value;
        return;
    }
    // The value runs to the next space or the end: in "a=1 instVol=0.80 b=2" only "instVol=0.80"
    // is replaced.
    const std::size_t end = settings.find(' ', at);
    settings.replace(at, (end == std::string::npos ? settings.size() : end) - at, key + value);
}

std::string Volume(int hundredths) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", hundredths / 100.0);
    return text;
}

// Two decimal digits of n go to each volume: 123456 gives instVol 0.56, voicesVol 0.34 and miscVol
// 0.12. From 1000000 on the combinations repeat. Bytes that do not decode give a default Replay,
// so callers check them beforehand.
gameplay::Replay VariantOf(std::span<const std::uint8_t> bytes, int n) {
    auto decoded = gameplay::DecodeReplay(bytes);
    if (!decoded) return {};
    gameplay::Replay replay = decoded.Value();
    SetSetting(replay.settingsText, "instVol", Volume(n % 100));
    SetSetting(replay.settingsText, "voicesVol", Volume(n / 100 % 100));
    SetSetting(replay.settingsText, "miscVol", Volume(n / 10000 % 100));
    return replay;
}

}  // namespace

std::vector<std::uint8_t> VolumeVariant(std::span<const std::uint8_t> replay, int n) {
    return gameplay::EncodeReplay(VariantOf(replay, n));
}

std::string VolumeVariantSettings(std::span<const std::uint8_t> replay, int n) { return VariantOf(replay, n).settingsText; }

platform::Result<ScriptedRun> RecordScriptedRun(const ScriptedRunRequest& request) {
    const std::filesystem::path work = request.workFolder;
    std::filesystem::create_directories(work);
    const auto events = work / "bot-events.jsonl";
    TRY(Simulate(request, "--bot --events " + Quoted(events), work / "bot"));

    // The player's notes: where the bot hit them, less its error.
    std::vector<Note> notes;
    {
        std::ifstream in(events);
        std::string line;
        while (std::getline(in, line)) {
            rapidjson::Document event;
            event.Parse(line.c_str());
            if (!event.IsObject() || !event.HasMember("side") || std::string(event["side"].GetString()) != "player") continue;
            // A hit at 1010 ms with an error of 10 belongs to a note at 1000.
            notes.push_back({event["clockMs"].GetDouble() - event["errorMs"].GetDouble(), event["lane"].GetInt(),
                             std::string(event["piece"].GetString()) == "hold"});
        }
    }
    std::sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.timeMs < b.timeMs; });
    struct Press {
        double downMs;
        int lane;
    };
    std::vector<Press> presses;
    for (const Note& note : notes) {
        if (note.hold) continue;
        // Counting by presses made means hold pieces use up no offset; with the default four the
        // fifth press is 40 ms early again. The list must not be empty, as its size is the
        // divisor.
        const int offset = request.offsetsMs[presses.size() % request.offsetsMs.size()];
        presses.push_back({note.timeMs + offset, note.lane});
    }
    if (presses.empty()) return platform::Error{"the bot run of " + request.asset + " hit no notes of the player's"};
    std::vector<std::pair<double, double>> gaps;  // (length, middle)
    // Hold pieces take part here, so a held stretch is not mistaken for an empty one.
    for (std::size_t i = 1; i < notes.size(); ++i)
        gaps.emplace_back(notes[i].timeMs - notes[i - 1].timeMs, (notes[i].timeMs + notes[i - 1].timeMs) / 2);
    std::sort(gaps.rbegin(), gaps.rend());
    for (std::size_t g = 0; g < gaps.size() && g < static_cast<std::size_t>(request.strayPresses); ++g) {
        // The gaps run from widest to narrowest, so the first under 800 ms ends the search. A
        // stray press therefore lies at least 400 ms from the notes on both sides.
        if (gaps[g].first < 800) break;
        presses.push_back({gaps[g].second, static_cast<int>(g % 4)});
    }
    std::sort(presses.begin(), presses.end(), [](const Press& a, const Press& b) { return a.downMs < b.downMs; });

    // Each press held through the hold pieces of its lane and let go before the lane's next.
    std::ofstream script(work / "inputs.txt");
    for (std::size_t i = 0; i < presses.size(); ++i) {
        double up = presses[i].downMs + 20;
        double nextDown = 1e12;
        for (std::size_t j = i + 1; j < presses.size(); ++j) {
            if (presses[j].lane == presses[i].lane) {
                nextDown = presses[j].downMs;
                break;
            }
        }
        for (const Note& note : notes) {
            // A press at 1000 with a hold piece at 1500 and the lane's next press at 1600 is let
            // go at 1505, not at 1020.
            if (note.hold && note.lane == presses[i].lane && note.timeMs > presses[i].downMs && note.timeMs < nextDown)
                up = std::max(up, note.timeMs + 5);
        }
        // Two presses of a lane 10 ms apart, at 1000 and 1010, get the first release at 1006, so
        // the key is up before it goes down again.
        up = std::min(up, nextDown - 4);
        script << static_cast<long long>(presses[i].downMs) << " " << presses[i].lane << " down\n"
               << static_cast<long long>(up) << " " << presses[i].lane << " up\n";
    }
    // Writes out the buffered lines before the game, another process, opens the file.
    script.close();
    TRY(Simulate(request, "--inputs " + Quoted(work / "inputs.txt"), work / "run"));

    content::ScoreHistory botHistory(work / "bot" / "prefs.sqlite");
    const auto botRuns = TRY(botHistory.Runs(request.asset));
    std::vector<std::uint8_t> botReplay;
    // A bot run without a replay leaves botReplay empty and is no error, unlike the scripted run
    // below; a failing database read still is.
    if (!botRuns.empty() && botRuns.back().hasReplay) botReplay = TRY(botHistory.ReplayOf(botRuns.back().id)).value_or(botReplay);

    content::ScoreHistory history(work / "run" / "prefs.sqlite");
    const auto runs = TRY(history.Runs(request.asset));
    if (runs.empty() || !runs.back().hasReplay) return platform::Error{"the scripted run was stored without a replay"};
    const auto replay = TRY(history.ReplayOf(runs.back().id));
    if (!replay) return platform::Error{"the scripted run's replay is missing"};
    ScriptedRun run;
    run.replay = *replay;
    run.score = runs.back().score;
    run.chartHash = runs.back().chartHash;
    run.botReplay = std::move(botReplay);
    return run;
}

}  // namespace server_load
