// The simulate command on the demo content, as a chart author or CI would run it.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "scenarios/GameProcess.h"
#include "support/TempDir.h"
#include "support/game/SongFixture.h"

namespace {

// What one simulate run left behind. The status stays -1 unless the process exited normally. The
// raw text is kept beside the parsed report, so a test can print what failed to parse or check
// that nothing was written. The document cannot be copied, so the struct can only be moved.
struct SimulateRun {
    int status = -1;
    std::string err;
    std::string reportText;
    rapidjson::Document report;
};

using scenarios::ReadAll;

// Runs the game through the shell with the folder as both its data folder and the place of its
// output files, waits for it to end and gathers status, messages and report. It checks nothing
// itself, so tests of failing runs use it directly.
SimulateRun Simulate(const std::string& arguments, const std::filesystem::path& dir) {
    SimulateRun run;
    const auto report = dir / "report.json";
    const auto err = dir / "stderr.txt";
    // Several tests run the game more than once in one folder. Without the removal, a run that
    // writes no report would be judged by the one before it.
    std::filesystem::remove(report);
    // The arguments go to the shell as they are, so the caller quotes paths and odd names. The
    // error output goes to a file that is overwritten by each run.
    const std::string command = std::string(BEATDUEL_BINARY) + " simulate " + arguments + " --data \"" + dir.string() +
                                "\" --report \"" + report.string() + "\" 2> \"" + err.string() + "\"";
    const int raw = std::system(command.c_str());
    // The value from system is a wait status, not an exit code. Anything but a normal exit becomes
    // -1, which matches none of the statuses the tests expect.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.err = ReadAll(err);
    run.reportText = ReadAll(report);
    // Empty or broken text leaves the document null, so IsObject is the test for a usable report.
    run.report.Parse(run.reportText.c_str());
    return run;
}

// For runs that should succeed. A wrong status is recorded without stopping the test, so the
// caller still has to check that the report is an object before it reads members that may not be
// there.
rapidjson::Document RunSimulate(const std::string& arguments, const std::filesystem::path& dir) {
    SimulateRun run = Simulate(arguments, dir);
    EXPECT_EQ(run.status, 0) << arguments << "\n" << run.err;
    // The move is needed: the report is a member of a local variable, so it is not moved on return
    // by itself, and a document has no copy.
    return std::move(run.report);
}

std::filesystem::path DemoContent() { return std::getenv("BEATDUEL_DEMO_CONTENT"); }

// This is a macro because GTEST_SKIP returns from the function it stands in. In a helper function
// it would leave the helper and the test would run on.
#define REQUIRE_DEMO_CONTENT() \
    if (!std::filesystem::exists(DemoContent() / "content.json")) GTEST_SKIP() << "no demo content"

// The leading space lets callers append this straight to their other arguments.
std::string Content() { return " --content \"" + DemoContent().string() + "\""; }

// A song at bpm 150, speed 2 with a note at each of `times`, its lanes in turn.
testing_support::FixtureSong LanesInTurn(const std::vector<double>& times, double musicSeconds) {
    testing_support::ChartSection section;
    // The lane is the index modulo 4, so six notes take lanes 0, 1, 2, 3, 0, 1. WriteScript uses
    // the same rule, which is how its presses meet their notes.
    for (std::size_t i = 0; i < times.size(); ++i) section.notes.push_back({times[i], static_cast<double>(i % 4), 0});
    testing_support::FixtureSong song;
    song.charts = {testing_support::MakeChart(150, 2, {section})};
    song.musicSeconds = musicSeconds;
    return song;
}

// An input script pressing each note of LanesInTurn `lateMs` after its time, for 60 ms.
void WriteScript(const std::filesystem::path& script, const std::vector<double>& times, long long lateMs) {
    std::ofstream inputs(script);
    for (std::size_t i = 0; i < times.size(); ++i) {
        // A note at 1000 in lane 0 with lateMs 40 gives "1040 0 down" and "1100 0 up". The tests
        // space their notes 400 ms apart, so each press ends before the next begins and the lines
        // come out in time order.
        const long long at = static_cast<long long>(times[i]) + lateMs;
        inputs << at << ' ' << i % 4 << " down\n" << at + 60 << ' ' << i % 4 << " up\n";
    }
}

}  // namespace

TEST(Simulate, BotPlayFinishesADemoSongAllSickAndStoresItsScore) {
    const std::filesystem::path content = std::getenv("BEATDUEL_DEMO_CONTENT");
    if (!std::filesystem::exists(content / "content.json")) GTEST_SKIP() << "no demo content";
    testing_support::TempDir dir;
    const auto eventsFile = dir.Path() / "events.jsonl";
    auto report = RunSimulate("--song Kaldor_bramble --difficulty 2 --bot --fps 1000 --content \"" + content.string() +
                                  "\" --events \"" + eventsFile.string() + "\"",
                              dir.Path());
    ASSERT_TRUE(report.IsObject());
    EXPECT_STREQ(report["ended"].GetString(), "finished");
    const int heads = report["player"]["notes"].GetInt();
    EXPECT_GT(heads, 0);
    // Heads and hold pieces are counted apart in the report; only a head earns a grade, so all
    // Sick means as many Sicks as heads.
    EXPECT_EQ(report["grades"]["Sick"].GetInt(), heads);
    EXPECT_EQ(report["misses"].GetInt(), 0);
    // The score key is the song's name followed by the difficulty number, here 2.
    ASSERT_TRUE(report["storedScores"].HasMember("Kaldor_bramble2"));
    EXPECT_EQ(report["storedScores"]["Kaldor_bramble2"].GetInt(), report["score"].GetInt());
    // One JSON line per resolved note.
    std::ifstream events(eventsFile);
    std::string line;
    int lines = 0, sicks = 0;
    while (std::getline(events, line)) {
        rapidjson::Document event;
        event.Parse(line.c_str());
        ASSERT_TRUE(event.IsObject() && event.HasMember("result")) << line;
        ++lines;
        sicks += std::string(event["result"].GetString()) == "Sick";
    }
    // Both sides' heads and hold pieces must each leave a line. Since the Sick lines equal the
    // player's heads, the opponent's notes and the hold pieces must carry other results.
    EXPECT_EQ(lines, heads + report["player"]["holdPieces"].GetInt() + report["opponent"]["notes"].GetInt() +
                         report["opponent"]["holdPieces"].GetInt());
    EXPECT_EQ(sicks, heads);
}

TEST(Simulate, ScriptedPressesAndAPauseAreDeliveredOnTheSongClock) {
    const std::filesystem::path content = std::getenv("BEATDUEL_DEMO_CONTENT");
    if (!std::filesystem::exists(content / "content.json")) GTEST_SKIP() << "no demo content";
    testing_support::TempDir dir;
    {
        std::ofstream inputs(dir.Path() / "inputs.txt");
        // The resume has the same time as the pause. If the clock stands still during a pause, a
        // resume set for any later time would not be reached.
        inputs << "1000 pause\n1000 resume\n";
    }
    auto report = RunSimulate("--song Kaldor_bramble --max-seconds 20 --inputs \"" + (dir.Path() / "inputs.txt").string() +
                          "\" --content \"" + content.string() + "\"",
                      dir.Path());
    ASSERT_TRUE(report.IsObject());
    // The run stops at the 20 second limit and not at the song's end, so it counts as unfinished
    // and must leave no score.
    EXPECT_STREQ(report["ended"].GetString(), "timeout");
    EXPECT_GT(report["misses"].GetInt(), 0) << "nobody presses, the player's notes are missed";
    EXPECT_EQ(report["storedScores"].MemberCount(), 0u);
}

TEST(Simulate, ScriptedOffsetsGiveTheirHistogramMeanAndSpread) {
    REQUIRE_DEMO_CONTENT();
    testing_support::TempDir dir;
    // The player's notes and hold pieces, from a bot run's event log: a note's time is the
    // clock of its hit less its error.
    const auto botEvents = dir.Path() / "bot.jsonl";
    // The returned report is not needed, only the event log; the helper still checks the exit
    // status. At 1000 fps a frame is 1 ms.
    RunSimulate("--song Kaldor_bramble --difficulty 2 --bot --fps 1000" + Content() + " --events \"" + botEvents.string() + "\"",
                dir.Path());
    struct Note {
        double timeMs;
        int lane;
        bool hold;
    };
    std::vector<Note> notes;
    {
        std::ifstream events(botEvents);
        std::string line;
        while (std::getline(events, line)) {
            rapidjson::Document event;
            event.Parse(line.c_str());
            if (std::string(event["side"].GetString()) != "player") continue;
            // A hit handled at clock 5003 with an error of 3 belongs to a note at 5000. Hold
            // pieces are kept as well, because they decide how long a key must stay down.
            notes.push_back({event["clockMs"].GetDouble() - event["errorMs"].GetDouble(), event["lane"].GetInt(),
                             std::string(event["piece"].GetString()) == "hold"});
        }
    }
    // The order by time matters twice: the offsets are dealt out in this order, and the search for
    // a lane's next press below looks only forward.
    std::sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.timeMs < b.timeMs; });
    // Every head pressed at one of these offsets in turn (each in the middle of its 10 ms bin, so
    // the frame a press is taken in cannot move it), held through its hold pieces and let go
    // before the lane's next press.
    const int offsets[] = {-135, -65, -25, 5, 35, 95};
    struct Press {
        double downMs;
        int lane;
        int offset;
    };
    std::vector<Press> presses;
    for (const Note& note : notes) {
        // The number of presses so far picks the offset, so hold pieces do not use one up. The
        // seventh press starts over at -135.
        if (!note.hold) presses.push_back({note.timeMs + offsets[presses.size() % 6], note.lane, offsets[presses.size() % 6]});
    }
    // Sixty presses mean at least ten at each offset, enough that the histogram comparison cannot
    // pass on an almost empty log.
    ASSERT_GE(presses.size(), 60u);
    std::ofstream script(dir.Path() / "inputs.txt");
    for (std::size_t i = 0; i < presses.size(); ++i) {
        double up = presses[i].downMs + 20;
        // A time past any song stands for a lane with no later press, so the limit below does not
        // apply to its last one.
        double nextDown = 1e12;
        for (std::size_t j = i + 1; j < presses.size(); ++j) {
            if (presses[j].lane == presses[i].lane) {
                nextDown = presses[j].downMs;
                break;
            }
        }
        for (const Note& note : notes) {
            // Only hold pieces of this lane between this press and the next one count. The key
            // stays down until 5 ms after the last of them.
            if (note.hold && note.lane == presses[i].lane && note.timeMs > presses[i].downMs && note.timeMs < nextDown)
                up = std::max(up, note.timeMs + 5);
        }
        // This limit comes after the extension and so wins over it. With a piece at 1990 and the
        // next press at 1993, the release moves from 1995 to 1989, since a key still down could
        // not be pressed again.
        up = std::min(up, nextDown - 4);
        // The script takes whole milliseconds, so the casts drop fractions. Lines go out press by
        // press and not strictly by time: a note at 1000 pressed 95 late goes down after a note at
        // 1100 pressed 135 early.
        script << static_cast<long long>(presses[i].downMs) << " " << presses[i].lane << " down\n"
               << static_cast<long long>(up) << " " << presses[i].lane << " up\n";
    }
    // The script is still open in this scope, so it must be closed here to reach the disk before
    // the game reads it.
    script.close();
    const auto eventsFile = dir.Path() / "events.jsonl";
    SimulateRun run = Simulate("--song Kaldor_bramble --difficulty 2 --fps 1000 --inputs \"" +
                                   (dir.Path() / "inputs.txt").string() + "\" --events \"" + eventsFile.string() + "\"" +
                                   Content(),
                               dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    const auto& report = run.report;
    ASSERT_TRUE(report.IsObject()) << run.reportText;
    EXPECT_STREQ(report["ended"].GetString(), "finished");

    // The histogram expected from the offsets alone.
    std::array<int, 50> expected{};
    double sum = 0, squares = 0;
    for (const Press& press : presses) {
        // Bin 0 starts at -250 and each bin is 10 ms wide. The offset -135 gives 115 / 10 = 11,
        // the bin from -140 to -130, and 95 gives bin 34.
        ++expected[static_cast<std::size_t>((press.offset + 250) / 10)];
        sum += press.offset;
        squares += static_cast<double>(press.offset) * press.offset;
    }
    const double n = static_cast<double>(presses.size());
    // The spread is the standard deviation over all presses: the root of the mean square less the
    // squared mean. Equal shares of the six offsets give a mean of -15 and a spread of about 73
    // ms.
    const double mean = sum / n, spread = std::sqrt(squares / n - mean * mean);
    const auto& timing = report["timing"];
    EXPECT_EQ(timing["presses"].GetInt(), static_cast<int>(presses.size()));
    EXPECT_EQ(timing["binMs"].GetInt(), 10);
    // Fifty bins have fifty-one edges, the last one closing the final bin at 250.
    ASSERT_EQ(timing["edgesMs"].Size(), 51u);
    EXPECT_EQ(timing["edgesMs"][0].GetInt(), -250);
    EXPECT_EQ(timing["edgesMs"][50].GetInt(), 250);
    ASSERT_EQ(timing["counts"].Size(), 50u);
    for (std::size_t bin = 0; bin < 50; ++bin) {
        EXPECT_EQ(timing["counts"][static_cast<rapidjson::SizeType>(bin)].GetInt(), expected[bin])
            << "bin from " << timing["edgesMs"][static_cast<rapidjson::SizeType>(bin)].GetInt() << " ms";
    }
    // A press is taken within a few frames of its time: late by at most that, never early.
    EXPECT_GE(timing["meanErrorMs"].GetDouble(), mean);
    EXPECT_LE(timing["meanErrorMs"].GetDouble(), mean + 4);
    // A delay common to all presses moves the mean but not the spread, so the spread may differ
    // either way by a small amount only.
    EXPECT_NEAR(timing["spreadMs"].GetDouble(), spread, 1.0);
    // Grades from the same offsets: Sick to a third of the safe zone, Good to 3/4, Bad to 9/10.
    const int perOffset = static_cast<int>(presses.size() / 6);
    EXPECT_GE(report["grades"]["Sick"].GetInt(), 2 * perOffset);
    // The four grades together must account for every press, so none was ignored or judged twice.
    EXPECT_EQ(report["grades"]["Sick"].GetInt() + report["grades"]["Good"].GetInt() + report["grades"]["Bad"].GetInt() +
                  report["grades"]["Shit"].GetInt(),
              static_cast<int>(presses.size()));
    // Only the presses 135 ms early may be Bad. The next largest offset, 95 ms late, has to get a
    // better grade.
    EXPECT_EQ(report["grades"]["Bad"].GetInt(), std::count_if(presses.begin(), presses.end(), [](const Press& p) { return p.offset == -135; }));
    // The report's figures agree with the per-note event log.
    std::ifstream events(eventsFile);
    std::string line;
    std::array<int, 50> logged{};
    double loggedSum = 0;
    int loggedCount = 0;
    while (std::getline(events, line)) {
        rapidjson::Document event;
        event.Parse(line.c_str());
        const std::string result = event["result"].GetString();
        // Leaves out the opponent's notes and the results hit and miss, which are not grades. What
        // remains must be one line for each scripted press, as the count below checks.
        if (result == "hit" || result == "miss" || std::string(event["side"].GetString()) != "player") continue;
        const double error = event["errorMs"].GetDouble();
        // floor keeps a value below the first edge from being rounded up to bin 0 by the cast, and
        // the clamp then puts errors outside the range in the end bins: 260 gives 51 and lands in
        // 49.
        ++logged[static_cast<std::size_t>(std::clamp(static_cast<int>(std::floor((error + 250) / 10)), 0, 49))];
        loggedSum += error;
        ++loggedCount;
    }
    ASSERT_EQ(loggedCount, static_cast<int>(presses.size()));
    EXPECT_EQ(logged, expected);
    // Both means come from the same errors, so only rounding may separate them; the allowance of 4
    // ms above is for the script's times, not for this.
    EXPECT_NEAR(timing["meanErrorMs"].GetDouble(), loggedSum / loggedCount, 1e-6);
    // The printed summary names the figures too.
    EXPECT_NE(run.err.find("presses, mean"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("spread"), std::string::npos) << run.err;
}

// Every press of a script 40 ms late: on time with the audio offset at 40, late without it.
TEST(Simulate, TheAudioOffsetShiftsJudgementByExactlyItsValue) {
    // Six notes 400 ms apart, so a press 40 ms late still lies far nearer to its own note than to
    // the next one.
    const std::vector<double> times{1000, 1400, 1800, 2200, 2600, 3000};
    testing_support::FixtureContent fixture({LanesInTurn(times, 4.5)});
    testing_support::TempDir dir;
    const auto script = dir.Path() / "late.txt";
    WriteScript(script, times, 40);
    const auto events = dir.Path() / "events.jsonl";
    const std::string common = "--song Test_song --fps 1000 --inputs \"" + script.string() + "\" --content \"" +
                               fixture.Root().string() + "\" --events \"" + events.string() + "\"";
    // What each graded press of a run must show. The grades are counted over the whole run, while
    // the error limits apply to each line of the event log.
    struct Case {
        const char* option;
        int sick, good;
        double minError, maxError;  // of each graded press; the press is handled a frame after it is delivered
    };
    // With the offset at 40 the lateness cancels out, 40 - 40 = 0, and all six are Sick. Without
    // the option, or with it at 0, the error stays at 40 and all six are Good; those two cases
    // must agree.
    const Case cases[] = {{" --option audioOffset=40", 6, 0, 0, 1}, {"", 0, 6, 40, 41}, {" --option audioOffset=0", 0, 6, 40, 41}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option[0] ? c.option : "no offset");
        auto report = RunSimulate(common + c.option, dir.Path());
        ASSERT_TRUE(report.IsObject());
        EXPECT_STREQ(report["ended"].GetString(), "finished");
        EXPECT_EQ(report["grades"]["Sick"].GetInt(), c.sick);
        EXPECT_EQ(report["grades"]["Good"].GetInt(), c.good);
        EXPECT_EQ(report["misses"].GetInt(), 0);
        std::ifstream lines(events);
        int graded = 0;
        for (std::string line; std::getline(lines, line);) {
            rapidjson::Document event;
            event.Parse(line.c_str());
            ASSERT_TRUE(event.IsObject()) << line;
            if (std::string(event["side"].GetString()) != "player") continue;
            ++graded;
            EXPECT_GE(event["errorMs"].GetDouble(), c.minError) << line;
            EXPECT_LE(event["errorMs"].GetDouble(), c.maxError) << line;
        }
        // The three runs write to the same event file, so a count of six also shows that a run
        // does not add to the log of the one before.
        EXPECT_EQ(graded, 6);
    }
    // One past the upper limit: the value is refused as a bad argument with status 2, not cut down
    // to 300.
    const SimulateRun refused = Simulate(common + " --option audioOffset=301", dir.Path());
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("audioOffset must be from -300 to 300"), std::string::npos) << refused.err;
}

// The script plays the lanes by the keys the settings bind, so a rebound run plays alike.
TEST(Simulate, AScriptedRunPlaysTheBoundKeys) {
    // Four notes take each lane once, so the two lanes whose keys are changed below are both
    // played.
    const std::vector<double> times{1000, 1400, 1800, 2200};
    testing_support::FixtureContent fixture({LanesInTurn(times, 3.5)});
    testing_support::TempDir dir;
    const auto script = dir.Path() / "on_time.txt";
    WriteScript(script, times, 0);
    const std::string common =
        "--song Test_song --fps 1000 --inputs \"" + script.string() + "\" --content \"" + fixture.Root().string() + "\"";
    // Left gets a new first key and keeps a second one, Right gets a single key. The script names
    // lanes and not keys, so it stays the same whatever is bound.
    auto report = RunSimulate(common + " --option keysLeft=J,Left --option keysRight=K", dir.Path());
    ASSERT_TRUE(report.IsObject());
    EXPECT_STREQ(report["ended"].GetString(), "finished");
    EXPECT_EQ(report["grades"]["Sick"].GetInt(), 4);
    EXPECT_EQ(report["misses"].GetInt(), 0);

    // Right and Left are not in conflict here; S already belongs to Down, and the message must
    // name both the key and its holder.
    const SimulateRun refused = Simulate(common + " --option keysLeft=S", dir.Path());
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("keysLeft: S is already bound to Down, first key"), std::string::npos) << refused.err;
}

TEST(Simulate, ASongOfAnAssetPackInstallsThePackAndFinishesFromAFreshDataFolder) {
    REQUIRE_DEMO_CONTENT();
    testing_support::TempDir dir;  // fresh: no pack installed
    auto report = RunSimulate("--song Lumara_glasswing --bot" + Content(), dir.Path());
    ASSERT_TRUE(report.IsObject());
    EXPECT_STREQ(report["ended"].GetString(), "finished");
    // The pack lands in the data folder, which is why the run needs a folder that no other test
    // has used.
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "packs" / "lumara")) << "the pack is installed";
    // No difficulty was given, so the key ends in 0.
    EXPECT_TRUE(report["storedScores"].HasMember("Lumara_glasswing0"));
}

TEST(Simulate, ADifficultyPastTheChartsSaysWhichChartWasPlayedAndWarns) {
    REQUIRE_DEMO_CONTENT();
    testing_support::TempDir dir;
    const SimulateRun run = Simulate("--song Kaldor_bramble --difficulty 99 --bot --fps 1000" + Content(), dir.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(run.report.IsObject()) << run.reportText;
    EXPECT_STREQ(run.report["ended"].GetString(), "finished");
    // The report keeps the number that was asked for, and the chart's index tells what was really
    // played. The score key further down uses the asked number too.
    EXPECT_EQ(run.report["difficulty"].GetInt(), 99);
    EXPECT_EQ(run.report["chart"]["index"].GetInt(), 0) << "the first chart is played";
    // Exactly one warning, so that a run with an odd difficulty does not bring unrelated ones. The
    // same warning must also reach the error output.
    ASSERT_EQ(run.report["warnings"].Size(), 1u);
    EXPECT_NE(std::string(run.report["warnings"][0].GetString()).find("difficulty 99 is not a chart of Kaldor_bramble"),
              std::string::npos);
    EXPECT_NE(run.err.find("warning: difficulty 99"), std::string::npos) << run.err;
    EXPECT_TRUE(run.report["storedScores"].HasMember("Kaldor_bramble99")) << "stored as the game stores it";
}

TEST(Simulate, FailuresEndAsErrorsWithTheReasonInAValidReport) {
    REQUIRE_DEMO_CONTENT();
    // The reason is a part of the report's error text, so the rest of the wording is free to
    // change.
    struct Case {
        const char* name;
        std::string arguments;
        const char* reason;
    };
    const Case cases[] = {
        // One frame is not enough to load anything: the loading screen is still up.
        {"loading never finishes", "--song Kaldor_bramble --max-seconds 0.01", "the loading screen was still up"},
        // The name reaches the report through the JSON writer, quotes and all.
        {"no such song", "--song 'No_\"such\\song'", "No_\"such\\song"},
    };
    for (const Case& c : cases) {
        testing_support::TempDir dir;
        // These runs get past the argument check and fail later, so they exit with 1 and still
        // write a report. Wrong arguments, in the next test, give no report at all.
        const SimulateRun run = Simulate(c.arguments + Content(), dir.Path());
        EXPECT_EQ(run.status, 1) << c.name << "\n" << run.err;
        ASSERT_TRUE(run.report.IsObject()) << c.name << ": " << run.reportText;
        EXPECT_STREQ(run.report["ended"].GetString(), "error") << c.name;
        ASSERT_TRUE(run.report.HasMember("error")) << c.name;
        // The text is compared after parsing, when the writer's escapes are undone, so the song's
        // name appears with its plain quote and backslash. The single quotes in the arguments
        // brought both through the shell unchanged.
        EXPECT_NE(std::string(run.report["error"].GetString()).find(c.reason), std::string::npos)
            << c.name << ": " << run.report["error"].GetString();
    }
}

TEST(Simulate, BadArgumentsAndUnwritableFilesFailWithTheirReason) {
    REQUIRE_DEMO_CONTENT();
    struct Case {
        const char* name;
        std::string arguments;
        int status;
        const char* message;
    };
    // Status 2 marks arguments that are wrong in themselves; status 1 marks a valid request that
    // the file system cannot meet. Each message must name the option or the folder at fault.
    const Case cases[] = {
        {"screenshot into a missing folder", "--song Kaldor_bramble --screenshot /no/such/folder/shot.png", 1,
         "the folder /no/such/folder does not exist"},
        {"difficulty not a number", "--song Kaldor_bramble --difficulty 2x", 2, "--difficulty needs a whole number"},
        {"fps out of range", "--song Kaldor_bramble --fps 0", 2, "--fps needs a whole number between 1 and 10000"},
        {"no song", "--bot", 2, "give either --song or --week"},
        {"unknown option", "--song Kaldor_bramble --shuffle", 2, "unknown option \"--shuffle\""},
        {"loop end before its start", "--song Kaldor_bramble --loop 5000,3000", 2, "--loop needs A,B"},
        {"loop of one time", "--song Kaldor_bramble --loop 5000", 2, "--loop needs A,B"},
        {"practice of a week", "--week weekTest --practice-from 1000", 2, "a week has no practice"},
        {"fail mode unknown", "--song Kaldor_bramble --option failMode=never", 2, "failMode"},
    };
    for (const Case& c : cases) {
        // A new folder for each case: a report found afterwards can only come from the run just
        // made.
        testing_support::TempDir dir;
        const SimulateRun run = Simulate(c.arguments + Content(), dir.Path());
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << "\n" << run.err;
        EXPECT_TRUE(run.reportText.empty()) << c.name << ": nothing ran, nothing is reported";
    }
    // The window run refuses it too, before it opens anything.
    const int raw = std::system((std::string(BEATDUEL_BINARY) + " --screenshot /no/such/folder/shot.png 2>/dev/null").c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1);
}

TEST(Simulate, TheLogStartsWithTheVersionFoldersAndWhatTheDevicesGave) {
    REQUIRE_DEMO_CONTENT();
    testing_support::TempDir dir;
    // One second is enough, since the lines looked for are written as the game starts. The report
    // itself is not used.
    RunSimulate("--song Kaldor_bramble --max-seconds 1" + Content(), dir.Path());
    const std::string log = ReadAll(dir.Path() / "beatduel.log");
    // A braced list in a range loop needs elements of one type, so the plain texts are wrapped as
    // strings beside the two that are put together from paths.
    for (const std::string& line : {std::string("Beat Duel "), "Data folder: " + dir.Path().string(),
                                   "Content folder: " + DemoContent().string(), std::string("Video: "),
                                   std::string("Audio: ")}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
}

TEST(Simulate, EveryDemoWeekPlaysThroughItsCutscenesToItsStoredWeekScore) {
    const std::filesystem::path content = std::getenv("BEATDUEL_DEMO_CONTENT");
    if (!std::filesystem::exists(content / "content.json")) GTEST_SKIP() << "no demo content";
    // One week and what its report must show. The name is what the command line takes, the save
    // name is the stem of the score key; the two differ.
    struct Week {
        const char* name;
        const char* saveName;
        unsigned songs;
        int arrowLayout;  // as the story menu plays the week
    };
    const Week weeks[] = {{"Kaldor", "weekKaldor", 3, 0}, {"Vondra", "weekVondra", 3, 0},   {"Brindle", "weekBrindle", 4, 0},
                          {"Tavish", "weekTavish", 4, 0}, {"Zorvik", "weekZorvik", 2, 0},   {"Quillon", "weekQuillon", 1, 0},
                          {"Ombrin", "weekOmbrin", 1, 3}, {"Zanthor", "weekZanthor", 1, 2}};
    for (const Week& week : weeks) {
        testing_support::TempDir dir;
        // Spreads the weeks over the difficulties without another column: 3 songs play at 0, 4 and
        // 1 songs at 1, and 2 songs at 2.
        const int difficulty = week.songs % 3;
        auto report = RunSimulate(std::string("--week ") + week.name + " --difficulty " + std::to_string(difficulty) +
                                      " --bot --content \"" + content.string() + "\"",
                                  dir.Path());
        ASSERT_TRUE(report.IsObject()) << week.name;
        EXPECT_STREQ(report["ended"].GetString(), "finished") << week.name;
        EXPECT_EQ(report["arrowLayout"].GetInt(), week.arrowLayout) << week.name;
        const auto& songs = report["songs"];
        ASSERT_EQ(songs.Size(), week.songs) << week.name;
        int total = 0, songPresses = 0;
        for (const auto& song : songs.GetArray()) {
            songPresses += song["timing"]["presses"].GetInt();
            EXPECT_STREQ(song["ended"].GetString(), "finished") << week.name << " " << song["song"].GetString();
            EXPECT_EQ(song["misses"].GetInt(), 0) << week.name;
            total += song["score"].GetInt();
        }
        // Kaldor has 3 songs and so plays at difficulty 0, which makes its key weekKaldor0.
        const std::string key = week.saveName + std::to_string(difficulty);
        EXPECT_EQ(report["weekScoreKey"].GetString(), key) << week.name;
        ASSERT_TRUE(report["weekScoreValue"].IsInt()) << week.name << ": no week score stored";
        // The stored week score must be the sum of its songs' scores, so a song left out or
        // counted twice shows up here.
        EXPECT_EQ(report["weekScoreValue"].GetInt(), total) << week.name;
        // The week's timing holds every graded press of all its songs.
        int graded = 0;
        // Adding all grades whatever their names gives the number of graded presses. The week's
        // own timing and the songs' timings summed must both come to that number.
        for (const auto& grade : report["grades"].GetObject()) graded += grade.value.GetInt();
        EXPECT_EQ(report["timing"]["presses"].GetInt(), graded) << week.name;
        EXPECT_EQ(songPresses, graded) << week.name << ": each song's presses, summed";
        EXPECT_GT(graded, 0) << week.name;
        EXPECT_GT(total, 0) << week.name;
        std::ifstream log(dir.Path() / "beatduel.log");
        std::stringstream text;
        text << log.rdbuf();
        // A finished run is not enough: the log must also hold no line about the week and no
        // script error, which the game could report and still play on.
        EXPECT_EQ(text.str().find("Week \""), std::string::npos) << week.name << " warned:\n" << text.str();
        EXPECT_EQ(text.str().find("Error in"), std::string::npos) << week.name << ":\n" << text.str();
    }
}

namespace {

// The libraries the dynamic loader opened for a simulate run, by file name, as glibc's loader
// reports them (at start-up and when the game opens one later).
std::vector<std::string> LibrariesOpened(const std::string& arguments, const std::filesystem::path& dir) {
    // The loader writes its report to the error output, which Simulate already captures. The
    // caller must have set LD_DEBUG before this runs, as the game inherits it from the test.
    SimulateRun run = Simulate(arguments, dir);
    EXPECT_EQ(run.status, 0) << arguments;
    std::vector<std::string> opened;
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find("file=");
        if (at == std::string::npos) continue;
        // The name runs from just after "file=" to a blank, a tab or a bracket, so
        // "file=libcurl.so.4 [0]" gives libcurl.so.4. If no such mark follows, the length comes
        // out huge and substr takes the rest of the line.
        const auto end = line.find_first_of(" \t[", at + 5);
        opened.push_back(line.substr(at + 5, end - at - 5));
    }
    return opened;
}

// Matches from the first character, so the prefix libcurl finds libcurl.so.4 whatever its version
// number. An entry given as a full path does not match.
bool Opened(const std::vector<std::string>& libraries, const std::string& prefix) {
    return std::any_of(libraries.begin(), libraries.end(),
                       [&](const std::string& file) { return file.rfind(prefix, 0) == 0; });
}

}  // namespace

TEST(Simulate, FfmpegAndLibcurlAreOpenedOnlyByARunThatPlaysAVideo) {
    REQUIRE_DEMO_CONTENT();
    // Set after the skip check and removed again before the first assertion that can leave the
    // test, so it does not leak into later tests of the same process.
    setenv("LD_DEBUG", "files", 1);
    testing_support::TempDir songDir, weekDir;
    const auto song = LibrariesOpened("--song Kaldor_bramble --difficulty 2 --bot --fps 1000" + Content(), songDir.Path());
    // Zorvik's week opens with a video cutscene.
    const auto week = LibrariesOpened("--week Zorvik --difficulty 1 --bot --fps 1000" + Content(), weekDir.Path());
    unsetenv("LD_DEBUG");
    // The checks below ask for libraries that are absent, and an empty list would satisfy them
    // all. Finding SDL first proves that the loader's report was there and was understood.
    ASSERT_TRUE(Opened(song, "libSDL2")) << "the loader's report is read";
    for (const char* library : {"libavcodec", "libavformat", "libswscale", "libcurl"})
        EXPECT_FALSE(Opened(song, library)) << library << " was opened by a song without video or download";
    // The counterpart to the checks above: the same search must find FFmpeg when a video is
    // played. The download library stays closed even then.
    EXPECT_TRUE(Opened(week, "libavcodec")) << "a week with a video opens FFmpeg";
    EXPECT_FALSE(Opened(week, "libcurl"));
}

// Practice on the command line: its start and loop on the manual clock, and nothing kept.
TEST(Simulate, APracticeRunStartsWhereAskedLoopsAndStoresNothing) {
    REQUIRE_DEMO_CONTENT();
    testing_support::TempDir dir;
    const auto events = dir.Path() / "events.jsonl";
    auto report = RunSimulate("--song Kaldor_bramble --difficulty 2 --bot --fps 1000 --practice-from 30000" + Content() +
                                  " --events \"" + events.string() + "\"",
                              dir.Path());
    ASSERT_TRUE(report.IsObject());
    EXPECT_STREQ(report["ended"].GetString(), "finished");
    // The song was finished, yet no score may be kept, because a practice run skips part of it.
    EXPECT_EQ(report["storedScores"].MemberCount(), 0u) << "no score key";
    EXPECT_DOUBLE_EQ(report["practice"]["startMs"].GetDouble(), 30000.0);
    EXPECT_GT(report["grades"]["Sick"].GetInt(), 0);
    EXPECT_EQ(report["misses"].GetInt(), 0);
    // The notes before the start were never played: the first resolves after the lead-in.
    std::ifstream lines(events);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    rapidjson::Document first;
    first.Parse(line.c_str());
    // The log is written as notes resolve, so its first line is the earliest one. Any note from
    // before the start would appear here with a smaller clock.
    EXPECT_GE(first["clockMs"].GetInt64(), 30000) << line;

    auto looped = RunSimulate("--song Kaldor_bramble --difficulty 2 --bot --fps 60 --loop 10000,16000 --max-seconds 40" +
                                  Content(),
                              dir.Path());
    EXPECT_STREQ(looped["ended"].GetString(), "timeout") << "a loop plays until it is left";
    // Each time round: 2 s of lead-in and 6 s of the loop, after the 1 s wait and the count-in.
    EXPECT_GE(looped["practice"]["loopsPlayed"].GetInt(), 3);
    // At 8 s a round, 40 s hold at most five rounds, and the wait and the count-in take their part
    // of that. The range leaves room for this instead of fixing one count.
    EXPECT_LE(looped["practice"]["loopsPlayed"].GetInt(), 5);
    // Jumping back to the start of the loop must not count the notes it leaves behind or passes
    // over as misses.
    EXPECT_EQ(looped["misses"].GetInt(), 0);
    EXPECT_EQ(looped["storedScores"].MemberCount(), 0u);

    // Both practice runs used this data folder, so one look at its history covers the plain start
    // and the loop.
    const std::string scores = std::string(BEATDUEL_BINARY) + " scores --data \"" + dir.Path().string() + "\"";
    FILE* pipe = popen(scores.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[256] = {};
    // Only the first line is read. With a run recorded it would differ from the message, and if
    // there is no output at all the text is empty, which fails the comparison too.
    const std::string listed = fgets(buffer, sizeof buffer, pipe) ? buffer : "";
    pclose(pipe);
    EXPECT_EQ(listed, "No runs recorded.\n") << "no history either";
}

TEST(Simulate, SuddenDeathEndsARunAtItsFirstMissAndNoFailPlaysItToTheEnd) {
    REQUIRE_DEMO_CONTENT();
    testing_support::TempDir dir;
    // Neither the bot nor a script is given, so nobody presses and every run from this text misses
    // notes from the start unless --bot is added.
    const std::string common = "--song Kaldor_bramble --difficulty 2 --fps 60" + Content();
    auto sudden = RunSimulate(common + " --option failMode=suddendeath", dir.Path());
    // Dying is a normal outcome of a run and not an error: the helper has already checked for exit
    // status 0.
    EXPECT_STREQ(sudden["ended"].GetString(), "dead");
    EXPECT_EQ(sudden["misses"].GetInt(), 1);
    // The same mode with the bot shows that the end comes from the miss and not from the mode
    // itself.
    auto botSudden = RunSimulate(common + " --bot --option failMode=suddendeath", dir.Path());
    EXPECT_STREQ(botSudden["ended"].GetString(), "finished") << "no miss, no end";

    // The normal mode gives the measure for the last check: here the run dies too, but only after
    // its health is used up.
    auto normal = RunSimulate(common, dir.Path());
    EXPECT_STREQ(normal["ended"].GetString(), "dead");
    auto noFail = RunSimulate(common + " --option failMode=nofail", dir.Path());
    EXPECT_STREQ(noFail["ended"].GetString(), "finished");
    // The comparison is exact, since health that went on falling below zero would be a different
    // number.
    EXPECT_EQ(noFail["health"].GetDouble(), 0.0) << "the bar stops at its floor";
    // The run goes on past the point where the normal one died, so it must collect more misses.
    EXPECT_GT(noFail["misses"].GetInt(), normal["misses"].GetInt());
}
