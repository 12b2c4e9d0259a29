#include "app/ChartCommand.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "chart/ChartText.h"
#include "platform/Log.h"
#include "support/TempDir.h"

namespace {

const std::filesystem::path kCorpus = BEATDUEL_CHART_CORPUS;

struct Result {
    int status;
    std::string out;
    std::string err;
};

Result RunChart(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = app::RunChartCommand(args, out, err);
    return {status, out.str(), err.str()};
}

class ChartCommandTest : public testing::Test {
protected:
    testing_support::TempDir dir;

    std::string Write(const std::string& name, const std::string& text) {
        const auto path = dir.Path() / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
};

TEST_F(ChartCommandTest, CheckPrintsOneSummaryPerFileAndFailsForABadOne) {
    const std::string basic = (kCorpus / "basic.json").string();
    const std::string edges = (kCorpus / "edge-values.json").string();
    const std::string broken = Write("broken.json", R"({"song":{"notes":[{"sectionNotes":[[1000,1,0,"x"]]}]}})");
    const std::string missing = (dir.Path() / "missing.json").string();
    const Result r = RunChart({"check", basic, broken, edges, missing});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, basic +
                         ": \"Lantern Duel\", bpm 120, speed 250, sections 2, player notes 3, opponent notes 5, "
                         "holds 2, unplayable notes 0\n" +
                         edges +
                         ": \"Edges\", bpm 140, speed 300, sections 2, player notes 3, opponent notes 7, holds 2, "
                         "unplayable notes 1\n");
    EXPECT_EQ(r.err, "beatduel chart: " + broken +
                         ": At song.notes[0].sectionNotes[0][3]: a note holds only numbers, not a string. "
                         "(line 1, column 49)\n"
                         "beatduel chart: Cannot read chart file \"" + missing + "\": No such file or directory.\n");
}

TEST_F(ChartCommandTest, CheckNamesTheFileForWrapperErrors) {
    const std::string nulls = (kCorpus / "nulls.json").string();
    const Result r = RunChart({"check", nulls});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "beatduel chart: " + nulls + ": Song Root is null.\n");
}

TEST_F(ChartCommandTest, DumpListsEveryNoteWithLaneAndSide) {
    const Result r = RunChart({"dump", (kCorpus / "edge-values.json").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "0\t0\t0\t8\t0\topponent\t0\n"
              "0\t1\t100\t9\t1\topponent\t150\n"
              "0\t2\t-0.0\t10\t2\topponent\t0\n"
              "0\t3\t1.0714285714285714285714285714\t11\t3\topponent\t0.0000000000000000000000000001\n"
              "0\t4\t200\t-1\t-\t-\t0\n"
              "0\t5\t300\t2\t2\tplayer\t0\n"
              "0\t6\t400\t0\t0\tplayer\t0\n"
              "0\t7\t500\t5\t1\topponent\t0\n"
              "1\t0\t600\t2147483647\t3\tplayer\t0\n"
              "1\t1\t700\t-2147483648\t0\topponent\t0\n"
              "1\t2\t79228162514264337593543950335\t3\t3\topponent\t0\n");
}

TEST_F(ChartCommandTest, SaveWritesTheCompactChartWithItsProgressInTheLog) {
    const std::string out = (dir.Path() / "out.json").string();
    const std::string progress = "Compiling song...\nSection 0\nCompiling note 0\nCompiled! Saving to " + out + "\n";
    platform::Log::ClearRecent();
    const Result quiet = RunChart({"save", (kCorpus / "bom.json").string(), out});
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "") << "progress is printed only with --verbose";
    EXPECT_NE(platform::Log::Recent().find(progress), std::string::npos) << platform::Log::Recent();
    const Result r = RunChart({"save", "--verbose", (kCorpus / "bom.json").string(), out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, progress);
    EXPECT_EQ(Vyxora::Json::ReadChartFile(out),
              R"({"song":{"player2":null,"player1":null,"speed":180,"needsVoices":false,"sectionLengths":null,)"
              R"("song":"Marked","notes":[{"mustHitSection":true,"typeOfSection":0,"lengthInSteps":0,)"
              R"("sectionNotes":[[631.578947368421,2,157.894736842105]],"bpm":95}],"bpm":95,"sections":0},)"
              R"("bpm":0,"sections":0,"notes":null})");
}

TEST_F(ChartCommandTest, SaveLeavesTheOutputAloneWhenTheInputDoesNotRead) {
    const std::string out = Write("out.json", "previous");
    const std::string bad = Write("bad.json", R"({"song":{"notes":[{"sectionNotes":[[1,2]]}]}})");
    const Result r = RunChart({"save", bad, out});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "beatduel chart: " + bad + ": Note 0 of section 0 has 2 numbers; a note needs time, type and length.\n");
    EXPECT_EQ(Vyxora::Json::ReadChartFile(out), "previous");
}

TEST_F(ChartCommandTest, BadUsageExplainsItself) {
    const std::vector<std::vector<std::string>> usages = {
        {}, {"check"}, {"dump"}, {"dump", "a", "b"}, {"save", "a"}, {"frobnicate"}};
    for (const auto& args : usages) {
        const Result r = RunChart(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("Usage: beatduel chart check FILE..."), std::string::npos) << r.err;
    }
    EXPECT_EQ(RunChart({"--help"}).status, 0);
}

// Every seed chart reads, and its written form is a fixed point of reading and writing.
TEST(ChartCorpus, EverySeedChartReadsAndWritesBackStably) {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
        SCOPED_TRACE(entry.path().string());
        const std::string written = Vyxora::Json::WriteChart(Vyxora::Json::SongApi::LoadSong(entry.path()));
        EXPECT_EQ(Vyxora::Json::WriteChart(Vyxora::Json::ParseChart(written)), written);
        ++count;
    }
    EXPECT_GE(count, 5u);
}

}  // namespace
