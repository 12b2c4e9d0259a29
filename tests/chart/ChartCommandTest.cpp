/*
 * Runs the chart command inside the test process and checks its exit status and its two output
 * streams. Status 0 means success, possibly with warnings, 1 means that a chart has an error or
 * cannot be read, and 2 means wrong usage. Inputs come from the seed charts or are written to a
 * temporary folder of the test. The last test leaves the command aside and sends the seed charts
 * through the reader and writer directly.
 */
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

// The folder of seed charts is a macro that must be defined when this file is compiled.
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

// The test framework makes a new fixture object for each test, so each one has its own temporary
// folder and files of the same name do not meet.
class ChartCommandTest : public testing::Test {
protected:
    testing_support::TempDir dir;

    std::string Write(const std::string& name, const std::string& text) {
        const auto path = dir.Path() / name;
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the path is returned. Binary mode keeps the bytes as given, which matters
        // for expected columns.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
};

TEST_F(ChartCommandTest, CheckPrintsOneSummaryPerFileAndFailsForABadOne) {
    const std::string basic = (kCorpus / "basic.json").string();
    const std::string edges = (kCorpus / "edge-values.json").string();
    const std::string broken = Write("broken.json", R"({"song":{"notes":[{"sectionNotes":[[1000,1,0,"x"]]}]}})");
    const std::string missing = (dir.Path() / "missing.json").string();
    // The broken file stands between two readable ones and the missing file comes last, so the
    // command has to go on after a failure and still return 1.
    const Result r = RunChart({"check", basic, broken, edges, missing});
    EXPECT_EQ(r.status, 1);
    const std::string edgesSummary = edges +
                                     ": \"Edges\", bpm 140, speed 300, sections 2, player notes 3, opponent notes 7, "
                                     "holds 2, unplayable notes 1\n";
    // The output up to the path of the edge chart must be exactly the first summary, which shows
    // that the broken file in between printed nothing here.
    EXPECT_EQ(r.out.substr(0, r.out.find(edges)), basic +
                                                      ": \"Lantern Duel\", bpm 120, speed 250, sections 2, player notes "
                                                      "3, opponent notes 5, holds 2, unplayable notes 0\n");
    EXPECT_NE(r.out.find(edgesSummary), std::string::npos) << r.out;
    // The edge chart's extreme values are read exactly, and reported as what the game would do.
    EXPECT_NE(r.out.find(edges + ": warning: section 0, note 5: type 2.9 is not a whole number"), std::string::npos) << r.out;
    // Warnings go to the normal output and errors to this stream, in the order of the arguments.
    // Column 49 lies just after the string "x", which fills columns 46 to 48.
    EXPECT_EQ(r.err, "beatduel chart: " + broken +
                         ": At song.notes[0].sectionNotes[0][3]: a note holds only numbers, not a string. "
                         "(line 1, column 49)\n" +
                         edges + ": error: section 1, note 2: time 79228162514264337593543950335 ms is more than an hour "
                         "into the song\n"
                         "beatduel chart: Cannot read chart file \"" + missing + "\": No such file or directory.\n");
}

TEST_F(ChartCommandTest, CheckReportsWhatTheGameCannotPlaySensibly) {
    // The numbers are passed as text and pasted in unchanged, so a value such as
    // 1000000000000000000 reaches the reader exactly as written.
    auto chart = [](const std::string& bpm, const std::string& speed, const std::string& notes) {
        return R"({"song":{"song":"T","bpm":)" + bpm + R"(,"speed":)" + speed +
               R"(,"notes":[{"mustHitSection":true,"sectionNotes":[)" + notes + "]}]}}";
    };
    std::string many;
    // The notes have times 0 to 1000, so there are 1001 of them, one more than a section may hold.
    // The first gets no comma before it.
    for (int i = 0; i < 1001; ++i) many += (i ? "," : "") + std::string("[") + std::to_string(i) + ",0,0]";
    struct Case {
        std::string text;
        int status;
        const char* expected;
    };
    // Errors give status 1, warnings alone give 0. The note totals include the pieces of a hold,
    // one per quarter of a beat: at bpm 500 a piece lasts 30 ms, so 600000 ms make 20000 pieces,
    // and three such notes ask for 3 * 20001 = 60003. At bpm 1000 a piece lasts 15 ms, which gives
    // 2 * 40001 = 80002.
    const Case cases[] = {
        {chart("120", "200", "[0,1,0]"), 0, nullptr},
        {chart("0", "200", "[0,1,0]"), 1, "error: bpm 0 is outside 1 to 1000"},
        {chart("-5", "200", "[0,1,0]"), 1, "error: bpm -5 is outside 1 to 1000"},
        {chart("1000000000000000000", "200", "[0,1,0]"), 1, "error: bpm 1000000000000000000 is outside"},
        {chart("120", "0", "[0,1,0]"), 1, "error: speed 0 is below 1"},
        {chart("120", "-3", "[0,1,0]"), 1, "error: speed -3 is below 1"},
        {chart("120", "5000", "[0,1,0]"), 0, "warning: speed 5000 is above 1000; it is played at 1000"},
        {chart("120", "200", "[-10,1,0]"), 0, "warning: section 0, note 0: time -10 ms is before the song starts"},
        {chart("120", "200", "[0,9,0]"), 0, "warning: section 0, note 0: type 9 is outside 0 to 7"},
        {chart("120", "200", "[0,1.5,0]"), 0, "warning: section 0, note 0: type 1.5 is not a whole number"},
        {chart("120", "200", "[0,1,-400]"), 0, "warning: section 0, note 0: hold -400 ms is negative"},
        {chart("120", "200", "[0,1,100000000]"), 0, "warning: section 0, note 0: hold 100000000 ms is longer than 600000"},
        {chart("500", "200", "[0,1,600000],[1,1,600000],[2,1,600000]"), 1, "error: the chart asks for 60003 notes"},
        {chart("1000", "200", "[0,1,600000],[1,1,600000]"), 1, "error: the chart asks for 80002 notes"},
        {chart("120", "200", many), 1, "error: section 0 holds 1001 notes; at most 1000"},
    };
    for (const Case& c : cases) {
        // The text is cut because the chart with 1001 notes would flood the failure message.
        SCOPED_TRACE(c.text.substr(0, 120));
        const std::string file = Write("limits.json", c.text);
        const Result r = RunChart({"check", file});
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        if (c.expected) {
            // Both streams are searched together, since the expected line is a warning in some
            // cases and an error in others.
            EXPECT_NE((r.out + r.err).find(file + ": " + c.expected), std::string::npos) << r.out << r.err;
        } else {
            EXPECT_EQ(r.out.find("warning"), std::string::npos) << r.out;
            EXPECT_EQ(r.err, "");
        }
    }
}

TEST_F(ChartCommandTest, CheckNamesTheFileForWrapperErrors) {
    const std::string nulls = (kCorpus / "nulls.json").string();
    const Result r = RunChart({"check", nulls});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // This chart can be read but has no song object, so the complaint comes from the wrapper. It
    // must carry the file name like the reader's own errors do.
    EXPECT_EQ(r.err, "beatduel chart: " + nulls + ": Song Root is null.\n");
}

TEST_F(ChartCommandTest, DumpListsEveryNoteWithLaneAndSide) {
    const Result r = RunChart({"dump", (kCorpus / "edge-values.json").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    // The columns are section, note, time, type, lane, side and hold. The lane is the remainder of
    // the type by 4: type 11 gives 3, and -2147483648 gives 0, but -1 gives no lane and so no
    // side. In section 0 types below 4 belong to the player; in section 1 the sides are swapped,
    // so type 3 is the opponent's.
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
    // The recent log is emptied first, or lines from an earlier test could satisfy the search
    // below.
    platform::Log::ClearRecent();
    const Result quiet = RunChart({"save", (kCorpus / "bom.json").string(), out});
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "") << "progress is printed only with --verbose";
    EXPECT_NE(platform::Log::Recent().find(progress), std::string::npos) << platform::Log::Recent();
    // The second save goes to the same path, so it also shows that an existing output file is
    // replaced.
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
    // A note of two numbers is valid JSON and fails only on the check of its length. The output
    // must not have been opened for writing by then, or "previous" would be lost.
    const std::string bad = Write("bad.json", R"({"song":{"notes":[{"sectionNotes":[[1,2]]}]}})");
    const Result r = RunChart({"save", bad, out});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "beatduel chart: " + bad + ": Note 0 of section 0 has 2 numbers; a note needs time, type and length.\n");
    EXPECT_EQ(Vyxora::Json::ReadChartFile(out), "previous");
}

TEST_F(ChartCommandTest, BadUsageExplainsItself) {
    // The cases cover no command, too few arguments, too many and an unknown command.
    const std::vector<std::vector<std::string>> usages = {
        {}, {"check"}, {"dump"}, {"dump", "a", "b"}, {"save", "a"}, {"frobnicate"}};
    for (const auto& args : usages) {
        const Result r = RunChart(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("Usage: beatduel chart check FILE..."), std::string::npos) << r.err;
    }
    // Asking for help is not a mistake, so it returns 0 instead of 2.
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
    // Without this count an empty corpus folder would pass, because the loop would check nothing.
    EXPECT_GE(count, 5u);
}

}  // namespace
