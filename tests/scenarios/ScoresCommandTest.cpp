// The scores command on a data folder filled by finished runs of the demo content.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "scenarios/GameProcess.h"
#include "support/TempDir.h"

namespace {

using Output = scenarios::GameOutput;
using scenarios::RunGame;

// Counts lines, not occurrences: a line holding the part twice adds one, since the comparison
// gives 0 or 1. A part that is not there gives 0.
int CountLines(const std::string& text, const std::string& part) {
    int n = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) n += line.find(part) != std::string::npos;
    return n;
}

}  // namespace

TEST(ScoresCommand, ListsEveryFinishedRunAndFiltersBySong) {
    const std::filesystem::path content = std::getenv("BEATDUEL_DEMO_CONTENT");
    if (!std::filesystem::exists(content / "content.json")) GTEST_SKIP() << "no demo content";
    testing_support::TempDir dir;
    const std::string data = " --data \"" + dir.Path().string() + "\"";
    const std::string demo = " --content \"" + content.string() + "\"";

    // This has to run before any song is played: an empty history is a success with a message of
    // its own, not a table without rows.
    Output empty = RunGame("scores" + data, dir.Path());
    EXPECT_EQ(empty.status, 0) << empty.err;
    EXPECT_EQ(empty.out, "No runs recorded.\n");

    // Each entry is the text after --song, so it can carry options too. The five runs differ in
    // one thing at a time, which lets the counts below tie a cell in the table to the run that
    // caused it.
    for (const char* song : {"Kaldor_bramble --difficulty 2", "Kaldor_bramble --difficulty 2 --option audioOffset=-25",
                             "Lumara_glasswing", "Kaldor_bramble --difficulty 1 --option failMode=nofail",
                             "Kaldor_bramble --difficulty 2 --option musicRate=1.5"}) {
        Output played = RunGame(std::string("simulate --song ") + song + " --bot --fps 1000" + demo + data, dir.Path());
        ASSERT_EQ(played.status, 0) << played.err;
    }

    Output all = RunGame("scores" + data, dir.Path());
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(CountLines(all.out, "date (UTC)"), 1) << all.out;
    // The spaces around the name tie the match to the table's columns. Four of the five runs are
    // of Kaldor_bramble, whatever their options.
    EXPECT_EQ(CountLines(all.out, "  song  Kaldor_bramble "), 4) << all.out;
    EXPECT_EQ(CountLines(all.out, "  song  Lumara_glasswing "), 1) << all.out;
    EXPECT_EQ(CountLines(all.out, "100.00%"), 5) << "bot play grades every note Sick\n" << all.out;
    EXPECT_NE(all.out.find("\n5 runs\n"), std::string::npos) << all.out;
    // The heading of the rate column must appear once, and the cells must add up to the five runs:
    // one at 1.5x and four at 1.0x.
    EXPECT_EQ(CountLines(all.out, "   rate  "), 1) << all.out;
    EXPECT_EQ(CountLines(all.out, "   1.5x  "), 1) << "the music rate the run was played at\n" << all.out;
    EXPECT_EQ(CountLines(all.out, "   1.0x  "), 4) << all.out;
    EXPECT_EQ(CountLines(all.out, " offset "), 1) << all.out;
    EXPECT_EQ(CountLines(all.out, "     -25  "), 1) << "the offset the run was played with\n" << all.out;
    EXPECT_EQ(CountLines(all.out, " no-fail "), 1) << all.out;
    EXPECT_EQ(CountLines(all.out, "  yes      "), 1) << "the no-fail run is marked\n" << all.out;

    // The same history is read again with a filter, so the footer must count the rows shown, here
    // one and in the singular, and not the five stored.
    Output one = RunGame("scores --song Lumara_glasswing" + data, dir.Path());
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(CountLines(one.out, "Kaldor_bramble"), 0) << one.out;
    EXPECT_EQ(CountLines(one.out, "  song  Lumara_glasswing "), 1) << one.out;
    EXPECT_NE(one.out.find("\n1 run\n"), std::string::npos) << one.out;

    // A song without runs is an empty answer, not an error, hence status 0 and a message that
    // names the song.
    Output none = RunGame("scores --song Nobody_here" + data, dir.Path());
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "No runs recorded for \"Nobody_here\".\n");

    const struct {
        std::string arguments;
        int status;
        const char* message;
    } bad[] = {
        {"scores --bogus" + data, 2, "unexpected \"--bogus\""},
        {"scores --data \"" + (dir.Path() / "missing").string() + "\"", 1, "is not a folder"},
    };
    // A wrong option gives status 2, a data folder that does not exist gives status 1.
    for (const auto& c : bad) {
        Output failed = RunGame(c.arguments, dir.Path());
        EXPECT_EQ(failed.status, c.status) << c.arguments;
        EXPECT_NE(failed.err.find(c.message), std::string::npos) << failed.err;
    }
}
