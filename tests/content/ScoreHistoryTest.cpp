/*
 * Exercises the score history against real SQLite files in temporary folders, several of them
 * shared with a preferences store. Runs built by one helper are recorded, read back in the order
 * they were written, and summed up per kind, asset, difficulty and rate as a number of plays and a
 * best. A run that cannot be written is held by the history object, counts in the standing
 * meanwhile, and goes in ahead of the next run that can be written. Reopening the file, killing
 * the writer or upgrading an older table must leave earlier runs whole.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <fstream>

#include "content/ScoreHistory.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "support/KilledWriter.h"
#include "support/TempDir.h"

using namespace content;
using namespace platform;
using testing_support::TempDir;

namespace {

// Fills most fields with values unlike their neighbours', so that columns swapped on writing or
// reading would show. bot, noFail, offsetMs and rate keep their defaults, and tests that need them
// set them. The score is the parameter because the tests tell runs apart by it.
ScoreRun SampleRun(std::int64_t score) {
    ScoreRun run;
    run.asset = "Brindle_tolvane";
    run.difficulty = 2;
    run.chartHash = std::string(64, 'a');
    run.playedAt = "2026-12-24T08:00:00Z";
    run.score = score;
    run.grades = {7, 3, 2, 1};
    run.misses = 4;
    run.maxCombo = 9;
    run.accuracy = 71.25;
    run.meanErrorMs = -12.5;
    run.ghostTapping = true;
    return run;
}

}  // namespace

TEST(ScoreHistory, RunsSurviveAReopenBesideThePreferencesAndFilterBySong) {
    TempDir dir;
    const auto file = dir.Path() / "prefs.sqlite";
    {
        // Both stores have the same file open at once here, and both are closed at the end of the
        // block, so what is read below comes from disk.
        Prefs prefs(file);
        prefs.SetInt("Brindle_tolvane2", 40);
        ScoreHistory history(file);
        ASSERT_TRUE(history.Record(SampleRun(40)).Ok());
        // Covers what the sample run does not: a negative score, the other kind, a missing mean
        // error and the bot's mark.
        ScoreRun week = SampleRun(-5);
        week.kind = RunKind::Week;
        week.asset = "weekOne";
        week.meanErrorMs.reset();
        week.bot = true;
        ASSERT_TRUE(history.Record(week).Ok());
    }
    ScoreHistory history(file);
    auto all = history.Runs();
    ASSERT_TRUE(all.Ok()) << all.Error().Text();
    ASSERT_EQ(all.Value().size(), 2u);
    const ScoreRun& first = all.Value()[0];
    EXPECT_EQ(first.kind, RunKind::Song);
    EXPECT_EQ(first.asset, "Brindle_tolvane");
    EXPECT_EQ(first.difficulty, 2);
    EXPECT_EQ(first.chartHash, std::string(64, 'a'));
    EXPECT_EQ(first.playedAt, "2026-12-24T08:00:00Z");
    EXPECT_EQ(first.score, 40);
    EXPECT_EQ(first.grades, (std::array<int, 4>{7, 3, 2, 1}));
    EXPECT_EQ(first.misses, 4);
    EXPECT_EQ(first.maxCombo, 9);
    EXPECT_DOUBLE_EQ(first.accuracy, 71.25);
    EXPECT_EQ(first.meanErrorMs, std::optional<double>(-12.5));
    EXPECT_FALSE(first.bot);
    EXPECT_TRUE(first.ghostTapping);
    const ScoreRun& second = all.Value()[1];
    EXPECT_EQ(second.kind, RunKind::Week);
    EXPECT_EQ(second.score, -5);
    EXPECT_FALSE(second.meanErrorMs) << "no mean error is stored as null";
    EXPECT_TRUE(second.bot);

    auto one = history.Runs("weekOne");
    ASSERT_TRUE(one.Ok());
    ASSERT_EQ(one.Value().size(), 1u);
    EXPECT_EQ(one.Value()[0].asset, "weekOne");
    // Pasted into the SQL, the quote would end the string and the OR would match both rows. As a
    // bound value it is just a name that no run has.
    auto quoted = history.Runs("x' OR '1'='1");
    ASSERT_TRUE(quoted.Ok());
    EXPECT_TRUE(quoted.Value().empty()) << "the name is bound, not pasted into the query";

    Prefs prefs(file);
    EXPECT_EQ(prefs.GetInt("Brindle_tolvane2"), 40) << "the preferences are untouched";
    EXPECT_FALSE(prefs.Trouble());
}

// The shared history keeps the preferences' database file open: it must let go of it whenever
// the shared preferences do (a new data folder, or the same folder started afresh).
TEST(ScoreHistory, TheSharedHistoryClosesWithTheSharedPreferences) {
    TempDir dir;
    DataFolder::Set(dir.Path());
    ASSERT_TRUE(ScoreHistory::Shared().Record(SampleRun(40)).Ok());
    // Must come before the files are removed: this call has to close the shared history as well,
    // though it names only the preferences.
    Prefs::CloseShared();
    // The -wal and -shm files are SQLite's write-ahead log and its index. They go with the
    // database so that nothing of the old one is left to be read; removing a file that does not
    // exist is no error.
    for (const char* name : {"prefs.sqlite", "prefs.sqlite-wal", "prefs.sqlite-shm"})
        std::filesystem::remove(dir.Path() / name);
    // A removed file stays readable through a connection that is still open, so a history that had
    // not let go would return the run of 40 here.
    auto runs = ScoreHistory::Shared().Runs();
    ASSERT_TRUE(runs.Ok()) << runs.Error().Text();
    EXPECT_TRUE(runs.Value().empty()) << "a history still open on the removed file reads its run";
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "prefs.sqlite"));
    // The shared objects outlive the test, so they are closed while the temporary folder still
    // exists.
    Prefs::CloseShared();
}

TEST(ScoreHistory, ARunThatCannotBeWrittenIsHeldAndWrittenWithTheNext) {
    TempDir dir;
    const auto file = dir.Path() / "prefs.sqlite";
    std::filesystem::create_directories(file);  // a folder where the database should be
    ScoreHistory broken(file);
    EXPECT_FALSE(broken.Record(SampleRun(1)).Ok());
    EXPECT_EQ(broken.PendingCount(), 1u);
    EXPECT_FALSE(broken.Runs().Ok());
    std::filesystem::remove(file);
    // The same object opens its store anew on this call and writes two runs, the held 1 and then
    // the new 2, so the pending count goes from 1 to 0.
    ASSERT_TRUE(broken.Record(SampleRun(2)).Ok()) << "the store opens once the file can be made";
    EXPECT_EQ(broken.PendingCount(), 0u);
    auto runs = broken.Runs();
    ASSERT_TRUE(runs.Ok());
    ASSERT_EQ(runs.Value().size(), 2u);
    EXPECT_EQ(runs.Value()[0].score, 1) << "the held run is written first";
    EXPECT_EQ(runs.Value()[1].score, 2);
}

TEST(ScoreHistory, AChartsStandingCountsThePlayersOwnRunsAndKeepsTheFirstBest) {
    TempDir dir;
    const auto file = dir.Path() / "prefs.sqlite";
    ScoreHistory history(file);
    // noFail has a default and stands last, so that just the one row it matters for has to give
    // it.
    struct Row {
        RunKind kind;
        const char* asset;
        int difficulty;
        std::int64_t score;
        bool bot;
        const char* playedAt;
        bool noFail = false;
    };
    // All rows but the last share one asset name, and several outscore the expected best of 90, so
    // dropping any one of the conditions on bot, no-fail, difficulty, kind or asset would change
    // the result.
    const Row rows[] = {
        {RunKind::Song, "Brindle_tolvane", 2, 40, false, "2026-12-20T08:00:00Z"},
        {RunKind::Song, "Brindle_tolvane", 2, 90, false, "2026-12-21T08:00:00Z"},  // the best
        {RunKind::Song, "Brindle_tolvane", 2, 90, false, "2026-12-22T08:00:00Z"},  // only equals it
        {RunKind::Song, "Brindle_tolvane", 2, 500, true, "2026-12-23T08:00:00Z"},  // the bot's, not the player's
        {RunKind::Song, "Brindle_tolvane", 2, 400, false, "2026-12-23T09:00:00Z", true},  // a play, never a best
        {RunKind::Song, "Brindle_tolvane", 1, 300, false, "2026-12-23T08:00:00Z"},  // another difficulty
        {RunKind::Week, "Brindle_tolvane", 2, 300, false, "2026-12-23T08:00:00Z"},  // a week of that name
        {RunKind::Song, "Brindle_other", 2, 300, false, "2026-12-23T08:00:00Z"},
    };
    for (const Row& row : rows) {
        ScoreRun run = SampleRun(row.score);
        run.kind = row.kind;
        run.asset = row.asset;
        run.difficulty = row.difficulty;
        run.bot = row.bot;
        run.playedAt = row.playedAt;
        run.noFail = row.noFail;
        ASSERT_TRUE(history.Record(run).Ok());
    }
    auto standing = history.Standing(RunKind::Song, "Brindle_tolvane", 2);
    ASSERT_TRUE(standing.Ok()) << standing.Error().Text();
    // The plays are 40, 90, 90 and 400. The no-fail run counts as a play though it cannot be the
    // best; the bot's 500 counts as neither.
    EXPECT_EQ(standing.Value().plays, 4);
    ASSERT_TRUE(standing.Value().best);
    EXPECT_EQ(standing.Value().best->score, 90);
    // The date is what tells the two runs of 90 apart: a tie leaves the earlier one standing.
    EXPECT_EQ(standing.Value().best->playedAt, "2026-12-21T08:00:00Z");
    auto week = history.Standing(RunKind::Week, "Brindle_tolvane", 2);
    ASSERT_TRUE(week.Ok());
    EXPECT_EQ(week.Value().plays, 1);
    // A chart without runs is an answer, not an error: no plays and an empty best.
    auto none = history.Standing(RunKind::Song, "Brindle_tolvane", 0);
    ASSERT_TRUE(none.Ok());
    EXPECT_EQ(none.Value().plays, 0);
    EXPECT_FALSE(none.Value().best);

    // A run held because the store cannot be written still counts: the player did play it.
    const auto blocked = dir.Path() / "blocked.sqlite";
    std::filesystem::create_directories(blocked);
    ScoreHistory held(blocked);
    EXPECT_FALSE(held.Record(SampleRun(70)).Ok());
    // Unlike Runs, which fails when the database cannot be opened, Standing still answers here
    // from the held run alone.
    auto heldStanding = held.Standing(RunKind::Song, "Brindle_tolvane", 2);
    ASSERT_TRUE(heldStanding.Ok());
    EXPECT_EQ(heldStanding.Value().plays, 1);
    ASSERT_TRUE(heldStanding.Value().best);
    EXPECT_EQ(heldStanding.Value().best->score, 70);
}

TEST(ScoreHistory, CommittedRunsSurviveKillNineAgainAndAgain) {
    TempDir dir;
    const auto file = dir.Path() / "prefs.sqlite";
    Log::SetEcho(false);
    {
        Prefs prefs(file);
        prefs.SetString("optionsdata", "{\"kept\":true}");
    }
    // The database is kept between rounds, so this carries over and each round checks the runs of
    // the earlier ones again.
    std::int64_t lastAcknowledged = 0;
    // Each round kills the writer after a different number of acknowledged runs.
    for (int round = 0; round < 12; ++round) {
        // The product is taken modulo 80 before 3 is added: rounds 0 to 3 stop after 3, 32, 61 and
        // 10 runs. The kills thus land at scattered points, between 3 and 82.
        const auto killed = testing_support::KillWriterAfter(3 + 29 * round % 80, lastAcknowledged, [&](const auto& acknowledge) {
            ScoreHistory history(file);
            auto runs = history.Runs();
            // _exit ends the writer without running destructors or exit handlers. An ordinary exit
            // is not a signal, so the WIFSIGNALED check below fails if the writer gives up by
            // itself.
            if (!runs.Ok()) _exit(3);
            // Continues from the number of runs stored, not from the last acknowledged one: a run
            // committed just before the kill would otherwise be written twice.
            for (std::int64_t score = static_cast<std::int64_t>(runs.Value().size()) + 1;; ++score) {
                if (!history.Record(SampleRun(score)).Ok()) _exit(2);
                // Called only after Record has succeeded, so an acknowledged score is one the
                // history has promised to keep.
                acknowledge(score);
            }
        });
        ASSERT_TRUE(killed.started);
        EXPECT_TRUE(WIFSIGNALED(killed.status)) << "the writer ran until killed, round " << round;
        lastAcknowledged = killed.lastAcknowledged;

        Log::ClearRecent();
        Prefs prefs(file);
        EXPECT_FALSE(prefs.Trouble()) << "the database stayed sound, round " << round;
        EXPECT_EQ(prefs.GetString("optionsdata"), "{\"kept\":true}") << round;
        ScoreHistory history(file);
        auto runs = history.Runs();
        ASSERT_TRUE(runs.Ok()) << runs.Error().Text();
        // At least, not exactly: the kill can fall between a run's commit and its acknowledgement,
        // which leaves more runs than were acknowledged.
        ASSERT_GE(static_cast<std::int64_t>(runs.Value().size()), lastAcknowledged) << "every acknowledged run is there, round " << round;
        for (std::size_t i = 0; i < runs.Value().size(); ++i) {
            // Scores are written as 1, 2, 3 and so on, so row i must hold i + 1. A gap, a repeated
            // run or a wrong order breaks that at the first row concerned.
            ASSERT_EQ(runs.Value()[i].score, static_cast<std::int64_t>(i) + 1) << "whole runs in order, none twice, round " << round;
            ASSERT_EQ(runs.Value()[i].grades, (std::array<int, 4>{7, 3, 2, 1}));
        }
    }
    // The preferences store moves a database it cannot use aside under this name, so the file's
    // absence shows that no round led to that.
    EXPECT_FALSE(Files::Exists(dir.Path() / "prefs.sqlite.broken-1"));
}
// Every music rate has its own best and plays; a rate that went through a float reads as its
// step, and a run held unwritten counts at its own rate.
TEST(ScoreHistory, BestAndPlaysAreKeptPerRate) {
    TempDir dir;
    ScoreHistory history(dir.Path() / "prefs.sqlite");
    // The float nearest to 1.05 is not equal to the double 1.05, so this row would have a rate of
    // its own if rates were compared as they came.
    const struct {
        double rate;
        std::int64_t score;
    } rows[] = {{1.0, 100}, {1.5, 300}, {1.5, 350}, {static_cast<float>(1.05), 500}, {1.0, 120}, {0.5, 90}};
    for (const auto& row : rows) {
        ScoreRun run = SampleRun(row.score);
        run.rate = row.rate;
        ASSERT_TRUE(history.Record(run).Ok());
    }
    // 1.05 is asked for both as a double and by way of float, and both must find the one run of
    // 500. Rate 2.0 was never played and gives 0 plays.
    const struct {
        double rate;
        int plays;
        std::int64_t best;  // 0: none
    } cases[] = {{1.0, 2, 120}, {1.5, 2, 350}, {1.05, 1, 500}, {static_cast<float>(1.05), 1, 500}, {0.5, 1, 90}, {2.0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        auto standing = history.Standing(RunKind::Song, "Brindle_tolvane", 2, c.rate);
        ASSERT_TRUE(standing.Ok());
        EXPECT_EQ(standing.Value().plays, c.plays);
        EXPECT_EQ(standing.Value().best ? standing.Value().best->score : 0, c.best);
    }
    auto runs = history.Runs();
    ASSERT_TRUE(runs.Ok());
    // Compared exactly on purpose: the float's error must be gone from the stored value, not
    // merely be small.
    EXPECT_EQ(runs.Value()[3].rate, 1.05) << "stored as its step";

    const auto blocked = dir.Path() / "blocked.sqlite";
    std::filesystem::create_directories(blocked);
    ScoreHistory held(blocked);
    ScoreRun fast = SampleRun(70);
    fast.rate = 2.0;
    EXPECT_FALSE(held.Record(fast).Ok());
    EXPECT_EQ(held.Standing(RunKind::Song, "Brindle_tolvane", 2, 2.0).Value().plays, 1);
    // Without a rate, Standing asks for 1.0, where the held run at 2.0 must not count.
    EXPECT_EQ(held.Standing(RunKind::Song, "Brindle_tolvane", 2).Value().plays, 0);
}

// A table kept by a version that did not record the offset: opening it adds the column, its
// rows read offset 0, new rows keep theirs. An upgrade refused while another connection holds
// the database leaves the table readable and the run held until the upgrade goes through.
TEST(ScoreHistory, AnOldTableGainsTheNewColumnsAndItsRowsReadTheirDefaults) {
    TempDir dir;
    const auto file = dir.Path() / "prefs.sqlite";
    // SQLite allocates the error text, so it is given back with sqlite3_free, which accepts null
    // when there was no error.
    auto exec = [](sqlite3* db, const char* sql) {
        char* message = nullptr;
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
        EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (message ? message : "");
        sqlite3_free(message);
    };
    sqlite3* old = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &old), SQLITE_OK);
    // The older layout: no columns for the offset, the no-fail mark or the rate. It is built by
    // hand because the history itself would create the current one.
    exec(old,
         "CREATE TABLE score_history (id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL, asset TEXT NOT NULL, "
         "difficulty INTEGER NOT NULL, chart_hash TEXT NOT NULL, played_at TEXT NOT NULL, score INTEGER NOT NULL, "
         "sicks INTEGER NOT NULL, goods INTEGER NOT NULL, bads INTEGER NOT NULL, shits INTEGER NOT NULL, "
         "misses INTEGER NOT NULL, max_combo INTEGER NOT NULL, accuracy REAL NOT NULL, mean_error_ms REAL, "
         "bot INTEGER NOT NULL, ghost_tapping INTEGER NOT NULL)");
    exec(old,
         "INSERT INTO score_history (kind, asset, difficulty, chart_hash, played_at, score, sicks, goods, bads, shits, "
         "misses, max_combo, accuracy, mean_error_ms, bot, ghost_tapping) VALUES ('song', 'Old_song', 1, 'ab', "
         "'2026-12-01T10:00:00Z', 120, 5, 1, 0, 0, 2, 6, 88.5, 3.5, 0, 1)");

    // Held open for writing by someone else: the history still reads, and holds what it cannot write.
    exec(old, "BEGIN IMMEDIATE");
    {
        // A wait of 0 makes the history give up on the lock at once. BEGIN IMMEDIATE has taken the
        // write lock, which keeps other writers out but still lets readers in, so the upgrade
        // fails while Runs works.
        ScoreHistory busy(file, 0);
        auto runs = busy.Runs();
        ASSERT_TRUE(runs.Ok()) << runs.Error().Text();
        ASSERT_EQ(runs.Value().size(), 1u);
        EXPECT_EQ(runs.Value()[0].offsetMs, 0);
        EXPECT_EQ(runs.Value()[0].score, 120);
        ScoreRun late = SampleRun(7);
        late.offsetMs = 25;
        EXPECT_FALSE(busy.Record(late).Ok());
        EXPECT_EQ(busy.PendingCount(), 1u);
        exec(old, "COMMIT");
        // This one call adds the columns, then writes the held run 7 with its offset of 25, then
        // run 8.
        ASSERT_TRUE(busy.Record(SampleRun(8)).Ok()) << "upgraded and written once the database is free";
        EXPECT_EQ(busy.PendingCount(), 0u);
    }
    sqlite3_close(old);

    ScoreHistory history(file);
    ScoreRun played = SampleRun(50);
    played.offsetMs = -40;
    played.noFail = true;
    played.rate = 1.5;
    ASSERT_TRUE(history.Record(played).Ok());
    auto runs = history.Runs();
    ASSERT_TRUE(runs.Ok()) << runs.Error().Text();
    // The old row, the held 7, then 8 and 50, in that order; the indexes below rely on it.
    ASSERT_EQ(runs.Value().size(), 4u);
    const ScoreRun& first = runs.Value()[0];
    EXPECT_EQ(first.asset, "Old_song");
    EXPECT_EQ(first.offsetMs, 0) << "a row from before the column reads 0";
    EXPECT_EQ(first.misses, 2);
    EXPECT_EQ(first.meanErrorMs, std::optional<double>(3.5));
    EXPECT_TRUE(first.ghostTapping);
    EXPECT_EQ(runs.Value()[1].offsetMs, 25);
    EXPECT_EQ(runs.Value()[2].offsetMs, 0);
    EXPECT_EQ(runs.Value()[3].offsetMs, -40);
    EXPECT_EQ(runs.Value()[3].score, 50);
    EXPECT_FALSE(first.noFail) << "a row from before the mark was no no-fail run";
    EXPECT_FALSE(runs.Value()[2].noFail);
    EXPECT_TRUE(runs.Value()[3].noFail);
    EXPECT_DOUBLE_EQ(first.rate, 1.0) << "a row from before the rate was played at 1";
    EXPECT_DOUBLE_EQ(runs.Value()[2].rate, 1.0);
    EXPECT_DOUBLE_EQ(runs.Value()[3].rate, 1.5);
    auto oldStanding = history.Standing(RunKind::Song, "Old_song", 1);
    ASSERT_TRUE(oldStanding.Ok());
    EXPECT_EQ(oldStanding.Value().plays, 1) << "the old rows are 1.0x plays";

    // The upgrade must notice that the columns are already there, since SQLite refuses to add a
    // column twice.
    ScoreHistory again(file);
    auto reread = again.Runs();
    ASSERT_TRUE(reread.Ok());
    EXPECT_EQ(reread.Value().size(), 4u) << "opening an upgraded table changes nothing";
}
