// Every demo song, played by the bot and by a script of imperfect presses at 60 and 240 fps:
// the score history keeps each run with its replay, `scores --json` lists them with their ids,
// and `beatduel replay ID` plays each again with exactly the figures the run had.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "scenarios/GameProcess.h"
#include "support/TempDir.h"

namespace {

using Output = scenarios::GameOutput;
using scenarios::ReadAll;
using scenarios::RunGame;

std::filesystem::path DemoContent() { return std::getenv("BEATDUEL_DEMO_CONTENT"); }

// The demo's free-play songs, as `content list` names them.
std::vector<std::string> DemoSongs(const std::filesystem::path& dir) {
    // The listing is the one source of song names, so both round trip tests follow the content
    // folder without a list of their own. The words are picked out by their shape in the loop
    // below.
    const Output listed = RunGame("content list \"" + DemoContent().string() + "\"", dir);
    std::vector<std::string> songs;
    std::istringstream lines(listed.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        // A song is an indented line whose first word looks like Kaldor_bramble: a capital first,
        // an underscore that is not at the front and a small letter after it. When the underscore
        // ends the word, the index lands on the string's terminating null, which is no small
        // letter, so the word is dropped.
        const std::size_t underscore = first.find('_');
        if (line.rfind("   ", 0) == 0 && underscore != std::string::npos && underscore > 0 && std::isupper(first[0]) &&
            std::islower(first[underscore + 1]))
            songs.push_back(first);
    }
    // unique removes equal neighbours only, so the sort has to come first. A name listed twice
    // would otherwise be played twice into the same data folder and break the count of two rows.
    std::sort(songs.begin(), songs.end());
    songs.erase(std::unique(songs.begin(), songs.end()), songs.end());
    return songs;
}

// A player who is often off: presses off by a cycle of errors from -95 to +150 ms, holds let
// go of early now and then, every ninth note left alone and a few stray presses; from the
// chart's own notes (`chart dump`).
std::string ScriptFor(const std::string& song, const std::filesystem::path& dir) {
    // A song of an asset pack keeps its charts in the pack.
    std::filesystem::path chart = DemoContent() / "charts" / song / "hard.json";
    // A pack that holds the chart replaces the plain path. If no place has it, the plain path
    // stays, the dump gives no usable rows and the caller's check for an empty script reports it.
    for (const auto& pack : std::filesystem::directory_iterator(DemoContent() / "packs")) {
        if (std::filesystem::exists(pack.path() / "charts" / song / "hard.json")) chart = pack.path() / "charts" / song / "hard.json";
    }
    const Output dump = RunGame("chart dump \"" + chart.string() + "\"", dir);
    static const int kErrors[] = {-40, 12, 75, -8, 110, 3, -95, 22, 150, -15};
    struct Event {
        long long atMs;
        int lane;
        bool down;
    };
    std::vector<Event> events;
    std::istringstream lines(dump.out);
    int k = 0;
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells;
        std::istringstream split(line);
        for (std::string cell; std::getline(split, cell, '\t');) cells.push_back(cell);
        // The size check comes first because cells 5 and 6 are read after it. Rows that are not
        // the player's are dropped here, before stod and stoi, which throw on text that is not a
        // number.
        if (cells.size() < 7 || cells[5] != "player") continue;
        const double at = std::stod(cells[2]);
        const int lane = std::stoi(cells[4]);
        const double hold = std::stod(cells[6]);
        // The counter moves on even for a note left alone, so notes 9, 18 and 27 get no press
        // while the error cycle keeps its step.
        if (++k % 9 == 0) continue;
        // The first note has k = 1 and takes the error 12, so a note at 1000 ms is pressed at
        // 1012. The entry -40 is first used by the tenth note.
        const long long down = std::llround(at + kErrors[k % 10]);
        // A held note is released 40 ms after its end, or 120 ms before it when k is a multiple of
        // 4. A note without a hold is released 50 ms after its press.
        long long up = hold > 0 ? std::llround(at + hold + (k % 4 ? 40 : -120)) : down + 50;
        // An early release can fall before a late press. With k = 4, a note at 1000 held for 100
        // ms goes down at 1110 and would come up at 980; this moves the release to 1130.
        up = std::max(up, down + 20);
        events.push_back({down, lane, true});
        events.push_back({up, lane, false});
        // The stray press goes to the next lane, with lane 3 wrapping to 0, and lasts 30 ms. Note
        // 117 is a multiple of both 9 and 13 and gets none, as the skip above comes first.
        if (k % 13 == 0) {
            events.push_back({down + 300, (lane + 1) % 4, true});
            events.push_back({down + 330, (lane + 1) % 4, false});
        }
    }
    // Presses and releases were added note by note, so late, early and stray ones overlap. At an
    // equal time a release goes before a press: a lane let go and pressed in the same millisecond
    // must end up down.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.atMs != b.atMs ? a.atMs < b.atMs : (!a.down && b.down);
    });
    std::string script;
    for (const Event& e : events) script += std::to_string(e.atMs) + " " + std::to_string(e.lane) + (e.down ? " down\n" : " up\n");
    return script;
}

// Text that does not parse leaves a null document, so callers test IsObject or IsArray before they
// index it. The document keeps its own copies of the strings, which lets the text be a temporary.
rapidjson::Document ParseJson(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    return doc;
}

// The figures a replay report must share with the run's simulate report.
std::string Figures(const rapidjson::Value& report) {
    // Everything goes into one string, so a single comparison covers all the figures and a failure
    // prints both sides in full.
    std::ostringstream out;
    out << "score " << report["score"].GetInt64() << " maxCombo " << report["maxCombo"].GetInt() << " misses "
        << report["misses"].GetInt() << " grades";
    for (const char* grade : {"Sick", "Good", "Bad", "Shit"}) out << " " << report["grades"][grade].GetInt();
    // Seventeen significant digits tell any two different doubles apart, so equal text means equal
    // values and not merely close ones.
    out.precision(17);
    // A report without an accuracy gives -1, so it cannot match one that has a figure. The mean
    // and spread below are left out when the mean is not a number, with the same effect.
    out << " accuracy " << (report.HasMember("accuracy") ? report["accuracy"].GetDouble() : -1.0);
    const rapidjson::Value& timing = report["timing"];
    out << " presses " << timing["presses"].GetInt();
    if (timing["meanErrorMs"].IsNumber()) out << " mean " << timing["meanErrorMs"].GetDouble() << " spread " << timing["spreadMs"].GetDouble();
    out << " bins";
    for (const auto& count : timing["counts"].GetArray()) out << " " << count.GetInt();
    return out.str();
}

void RoundTripEverySong(bool bot) {
    if (!std::filesystem::exists(DemoContent() / "content.json")) GTEST_SKIP() << "no demo content";
    testing_support::TempDir dir;
    const std::vector<std::string> songs = DemoSongs(dir.Path());
    // Without this floor, a change in the listing's layout could leave the list empty and the loop
    // below would pass without playing anything.
    ASSERT_GE(songs.size(), 20u);
    const std::string demo = " --content \"" + DemoContent().string() + "\"";
    for (const std::string& song : songs) {
        SCOPED_TRACE(song);
        // Each song gets a data folder of its own, which is why its history must hold exactly the
        // two runs made here.
        const auto data = dir.Path() / song;
        std::filesystem::create_directories(data);
        const std::string dataArg = " --data \"" + data.string() + "\"";
        std::string how = " --bot";
        if (!bot) {
            const std::string script = ScriptFor(song, dir.Path());
            ASSERT_FALSE(script.empty());
            std::ofstream(data / "script.txt") << script;
            how = " --inputs \"" + (data / "script.txt").string() + "\"";
        }
        std::vector<std::string> played;
        // The order matters: played[0] is the 60 fps run and played[1] the 240 fps run, and the
        // history rows are matched to them by index further down.
        for (const int fps : {60, 240}) {
            const auto report = data / ("run-" + std::to_string(fps) + ".json");
            const Output run = RunGame("simulate --song " + song + " --difficulty 2 --fps " + std::to_string(fps) + how + demo +
                                           dataArg + " --report \"" + report.string() + "\"",
                                       dir.Path());
            ASSERT_EQ(run.status, 0) << run.err;
            rapidjson::Document doc = ParseJson(ReadAll(report));
            ASSERT_TRUE(doc.IsObject());
            ASSERT_STREQ(doc["ended"].GetString(), "finished") << "the script keeps the player alive";
            played.push_back(Figures(doc));
        }
        const Output listed = RunGame("scores --json" + dataArg, dir.Path());
        ASSERT_EQ(listed.status, 0) << listed.err;
        rapidjson::Document rows = ParseJson(listed.out);
        ASSERT_TRUE(rows.IsArray()) << listed.out;
        ASSERT_EQ(rows.Size(), 2u) << listed.out;
        // Row i is compared with played[i], which relies on the list giving the runs in the order
        // they were recorded.
        for (rapidjson::SizeType i = 0; i < rows.Size(); ++i) {
            const rapidjson::Value& row = rows[i];
            ASSERT_TRUE(row["id"].IsInt64());
            EXPECT_STREQ(row["asset"].GetString(), song.c_str());
            EXPECT_TRUE(row["replay"].GetBool());
            const auto report = data / ("replay-" + std::to_string(i) + ".json");
            const Output again = RunGame("replay " + std::to_string(row["id"].GetInt64()) + demo + dataArg + " --report \"" +
                                             report.string() + "\"",
                                         dir.Path());
            EXPECT_EQ(again.status, 0) << again.err;
            rapidjson::Document doc = ParseJson(ReadAll(report));
            ASSERT_TRUE(doc.IsObject()) << again.err;
            // The command's own verdict is checked first, then the next line compares the figures
            // independently, so a wrong verdict cannot hide a difference.
            EXPECT_TRUE(doc["matchesStored"].GetBool()) << ReadAll(report);
            EXPECT_EQ(Figures(doc), played[i]) << "recorded at " << (i == 0 ? 60 : 240) << " fps, played again at 60";
        }
    }
}

}  // namespace

TEST(ReplayRoundTrip, EveryDemoSongPlayedByTheBotPlaysAgainAlike) { RoundTripEverySong(true); }

TEST(ReplayRoundTrip, EveryDemoSongPlayedFromAScriptPlaysAgainAlike) { RoundTripEverySong(false); }

TEST(ReplayRoundTrip, TheReplayCommandSaysWhyItCannotPlayARun) {
    if (!std::filesystem::exists(DemoContent() / "content.json")) GTEST_SKIP() << "no demo content";
    testing_support::TempDir dir;
    const std::string data = " --data \"" + dir.Path().string() + "\"";
    const std::string args = " --content \"" + DemoContent().string() + "\"" + data;
    const Output empty = RunGame("scores --json" + data, dir.Path());
    EXPECT_EQ(empty.out, "[]\n");
    // One finished week leaves a single row that has an id but no replay, which the first case
    // below needs.
    ASSERT_EQ(RunGame("simulate --week Kaldor --difficulty 1 --bot --fps 120" + args, dir.Path()).status, 0);
    const Output listed = RunGame("scores --json" + data, dir.Path());
    rapidjson::Document rows = ParseJson(listed.out);
    ASSERT_TRUE(rows.IsArray() && rows.Size() == 1u) << listed.out;
    EXPECT_STREQ(rows[0]["kind"].GetString(), "week");
    EXPECT_FALSE(rows[0]["replay"].GetBool()) << "a week keeps no replay";
    struct Case {
        std::string arguments;
        int status;
        const char* says;
    };
    // Status 1 answers a well formed id that cannot be played, status 2 an argument that is no id
    // or is absent. The 99 has to differ from the id of the one run recorded above.
    const Case cases[] = {
        {"replay " + std::to_string(rows[0]["id"].GetInt64()), 1, "has no replay"},
        {"replay 99", 1, "there is no run 99"},
        {"replay nine", 2, "unexpected \"nine\""},
        {"replay", 2, "give the id of a run"},
    };
    for (const Case& c : cases) {
        const Output out = RunGame(c.arguments + args, dir.Path());
        EXPECT_EQ(out.status, c.status) << c.arguments;
        EXPECT_NE(out.err.find(c.says), std::string::npos) << c.arguments << ": " << out.err;
    }
}
