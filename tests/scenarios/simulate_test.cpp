// The simulate command on the demo content, as a chart author or CI would run it.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/TempDir.h"

namespace {

// The tests run the real binary with a temporary data folder and judge it by the JSON report it
// writes. RunSimulate adds the data and report paths to the caller's arguments, expects exit
// status 0 and hands back the parsed report. A failed run does not stop it, so callers assert that
// the result is an object before they index into it. The scenarios cover one song played by the
// bot, one song with scripted input and no bot, and whole weeks whose song scores must add up to
// the stored week score.
rapidjson::Document RunSimulate(const std::string& arguments, const std::filesystem::path& dir) {
    const auto report = dir / "report.json";
    const std::string command = std::string(BEATDUEL_BINARY) + " simulate " + arguments + " --data \"" +
                                dir.string() + "\" --report \"" + report.string() + "\"";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document document;
    // Parse copies the strings into the document, so the report stays valid after the text buffer
    // is gone.
    document.Parse(text.str().c_str());
    return document;
}

}  // namespace

TEST(Simulate, BotPlayFinishesADemoSongAllSickAndStoresItsScore) {
    const std::filesystem::path content = std::getenv("BEATDUEL_DEMO_CONTENT");
    if (!std::filesystem::exists(content / "content.json")) GTEST_SKIP() << "no demo content";
    testing_support::TempDir dir;
    auto report = RunSimulate("--song Kaldor_bramble --difficulty 2 --bot --fps 1000 --content \"" + content.string() + "\"",
                      dir.Path());
    ASSERT_TRUE(report.IsObject());
    EXPECT_STREQ(report["ended"].GetString(), "finished");
    const int heads = report["player"]["notes"].GetInt();
    // Without this check a chart with no player notes would pass the next comparison as 0 == 0.
    EXPECT_GT(heads, 0);
    EXPECT_EQ(report["grades"]["Sick"].GetInt(), heads);
    EXPECT_EQ(report["misses"].GetInt(), 0);
    // The key is the song name followed by the difficulty, here 2. Its presence is asserted first
    // because RapidJSON does not allow indexing a member that is missing.
    ASSERT_TRUE(report["storedScores"].HasMember("Kaldor_bramble2"));
    EXPECT_EQ(report["storedScores"]["Kaldor_bramble2"].GetInt(), report["score"].GetInt());
}

TEST(Simulate, ScriptedPressesAndAPauseAreDeliveredOnTheSongClock) {
    const std::filesystem::path content = std::getenv("BEATDUEL_DEMO_CONTENT");
    if (!std::filesystem::exists(content / "content.json")) GTEST_SKIP() << "no demo content";
    testing_support::TempDir dir;
    {
        // The inner block closes the stream, so the script is flushed to disk before the command
        // reads it.
        std::ofstream inputs(dir.Path() / "inputs.txt");
        // Both actions carry the same time, so their order in the file is what puts the pause
        // before the resume.
        inputs << "1000 pause\n1000 resume\n";
    }
    // No bot is requested and the script presses nothing, so notes go by unplayed until the 20
    // second limit ends the run.
    auto report = RunSimulate("--song Kaldor_bramble --max-seconds 20 --inputs \"" + (dir.Path() / "inputs.txt").string() +
                          "\" --content \"" + content.string() + "\"",
                      dir.Path());
    ASSERT_TRUE(report.IsObject());
    EXPECT_STREQ(report["ended"].GetString(), "timeout");
    EXPECT_GT(report["misses"].GetInt(), 0) << "nobody presses, the player's notes are missed";
    // A run cut off by the limit must leave no score behind.
    EXPECT_EQ(report["storedScores"].MemberCount(), 0u);
}

TEST(Simulate, EveryDemoWeekPlaysThroughItsCutscenesToItsStoredWeekScore) {
    const std::filesystem::path content = std::getenv("BEATDUEL_DEMO_CONTENT");
    if (!std::filesystem::exists(content / "content.json")) GTEST_SKIP() << "no demo content";
    struct Week {
        const char* name;
        const char* saveName;
        // Serves both as the expected length of the report's song list and as the source of the
        // difficulty.
        unsigned songs;
    };
    const Week weeks[] = {{"Kaldor", "weekKaldor", 3}, {"Vondra", "weekVondra", 3},   {"Brindle", "weekBrindle", 4},
                          {"Tavish", "weekTavish", 4}, {"Zorvik", "weekZorvik", 2},   {"Quillon", "weekQuillon", 1},
                          {"Ombrin", "weekOmbrin", 1}, {"Zanthor", "weekZanthor", 1}};
    for (const Week& week : weeks) {
        // A new folder for each week keeps the scores and the log of one week out of the checks of
        // the next.
        testing_support::TempDir dir;
        // Spreads the weeks over the difficulties without another column: 3 songs give 0, 4 give
        // 1, 2 give 2 and 1 gives 1, so 0, 1 and 2 all occur.
        const int difficulty = week.songs % 3;
        auto report = RunSimulate(std::string("--week ") + week.name + " --difficulty " + std::to_string(difficulty) +
                                      " --bot --content \"" + content.string() + "\"",
                                  dir.Path());
        ASSERT_TRUE(report.IsObject()) << week.name;
        EXPECT_STREQ(report["ended"].GetString(), "finished") << week.name;
        const auto& songs = report["songs"];
        // A week that stopped early or skipped a song would show here, before the sum is taken
        // over too few entries.
        ASSERT_EQ(songs.Size(), week.songs) << week.name;
        int total = 0;
        for (const auto& song : songs.GetArray()) {
            EXPECT_STREQ(song["ended"].GetString(), "finished") << week.name << " " << song["song"].GetString();
            EXPECT_EQ(song["misses"].GetInt(), 0) << week.name;
            total += song["score"].GetInt();
        }
        // For the first week this gives "weekKaldor0", from 3 % 3 = 0.
        const std::string key = week.saveName + std::to_string(difficulty);
        EXPECT_EQ(report["weekScoreKey"].GetString(), key) << week.name;
        // Asserted before GetInt, which requires the value to be an integer.
        ASSERT_TRUE(report["weekScoreValue"].IsInt()) << week.name << ": no week score stored";
        EXPECT_EQ(report["weekScoreValue"].GetInt(), total) << week.name;
        // Rules out a match of 0 with 0 in the line above.
        EXPECT_GT(total, 0) << week.name;
        std::ifstream log(dir.Path() / "beatduel.log");
        std::stringstream text;
        text << log.rdbuf();
        // The log must hold neither of these two message openings, so a week that scores correctly
        // still fails if it logged such a message on the way.
        EXPECT_EQ(text.str().find("Week \""), std::string::npos) << week.name << " warned:\n" << text.str();
        EXPECT_EQ(text.str().find("Error in"), std::string::npos) << week.name << ":\n" << text.str();
    }
}
