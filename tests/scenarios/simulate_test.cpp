// The simulate command on the demo content, as a chart author or CI would run it.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/TempDir.h"

namespace {

rapidjson::Document RunSimulate(const std::string& arguments, const std::filesystem::path& dir) {
    const auto report = dir / "report.json";
    const std::string command = std::string(BEATDUEL_BINARY) + " simulate " + arguments + " --data \"" +
                                dir.string() + "\" --report \"" + report.string() + "\"";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document document;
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
    EXPECT_GT(heads, 0);
    EXPECT_EQ(report["grades"]["Sick"].GetInt(), heads);
    EXPECT_EQ(report["misses"].GetInt(), 0);
    ASSERT_TRUE(report["storedScores"].HasMember("Kaldor_bramble2"));
    EXPECT_EQ(report["storedScores"]["Kaldor_bramble2"].GetInt(), report["score"].GetInt());
}

TEST(Simulate, ScriptedPressesAndAPauseAreDeliveredOnTheSongClock) {
    const std::filesystem::path content = std::getenv("BEATDUEL_DEMO_CONTENT");
    if (!std::filesystem::exists(content / "content.json")) GTEST_SKIP() << "no demo content";
    testing_support::TempDir dir;
    {
        std::ofstream inputs(dir.Path() / "inputs.txt");
        inputs << "1000 pause\n1000 resume\n";
    }
    auto report = RunSimulate("--song Kaldor_bramble --max-seconds 20 --inputs \"" + (dir.Path() / "inputs.txt").string() +
                          "\" --content \"" + content.string() + "\"",
                      dir.Path());
    ASSERT_TRUE(report.IsObject());
    EXPECT_STREQ(report["ended"].GetString(), "timeout");
    EXPECT_GT(report["misses"].GetInt(), 0) << "nobody presses, the player's notes are missed";
    EXPECT_EQ(report["storedScores"].MemberCount(), 0u);
}
