// The score history under the faults the preferences store meets (a read-only disk, a FIFO by
// the database's name): it shares their database file and must lose nothing either.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "content/ScoreHistory.h"
#include "platform/Log.h"
#include "platform/Notice.h"
#include "platform/Prefs.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"

using namespace content;
using namespace platform;
using testing_support::SmallDisk;
using testing_support::TempDir;

namespace {

constexpr int kShortWaitMs = 20;

class ScoreHistoryFaults : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearRecent();
    }

    // A store holding two committed values, closed again.
    static void Seed(const std::filesystem::path& file) {
        Prefs prefs(file);
        ASSERT_TRUE(prefs.WriteInt("Brindle_tolvane0", 4200).Ok());
        ASSERT_TRUE(prefs.WriteString("optionsdata", "{\"instVol\":0.5}").Ok());
    }
    static bool NothingSetAside(const std::filesystem::path& folder) {
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().find("broken") != std::string::npos) return false;
        return true;
    }
};

}  // namespace

// The score history reads where the preferences do: `beatduel scores` lists a read-only data
// folder's runs, and a run that cannot be written there is held, not lost or half written.
TEST_F(ScoreHistoryFaults, TheScoreHistoryOfAReadOnlyDiskIsReadAndNewRunsHeld) {
    TempDir dir;
    SmallDisk disk(dir.Path() / "disk", "1m");
    const auto folder = disk.Path();
    const auto file = folder / "prefs.sqlite";
    Seed(file);
    ScoreRun run;
    run.asset = "Brindle_tolvane";
    run.score = 4200;
    run.playedAt = "2026-12-24T08:00:00Z";
    {
        ScoreHistory history(file);
        ASSERT_TRUE(history.Record(run).Ok());
    }
    if (disk.Mounted()) {
        ASSERT_TRUE(disk.SetReadOnly(true));
    } else {
        chmod(file.c_str(), 0444);
        chmod(folder.c_str(), 0555);
    }
    {
        ScoreHistory history(file, kShortWaitMs);
        auto runs = history.Runs();
        ASSERT_TRUE(runs.Ok()) << runs.Error().Text();
        ASSERT_EQ(runs.Value().size(), 1u);
        EXPECT_EQ(runs.Value()[0].score, 4200);
        run.score = 5000;
        EXPECT_FALSE(history.Record(run).Ok());
        EXPECT_EQ(history.PendingCount(), 1u);
        auto standing = history.Standing(RunKind::Song, "Brindle_tolvane", 0);
        ASSERT_TRUE(standing.Ok());
        EXPECT_EQ(standing.Value().plays, 2) << "the held run counts";
        EXPECT_TRUE(NothingSetAside(folder));
    }
    if (disk.Mounted()) {
        ASSERT_TRUE(disk.SetReadOnly(false));
    } else {
        chmod(folder.c_str(), 0755);
        chmod(file.c_str(), 0644);
    }
}

// A FIFO by the database's name would hold SQLite's first read for good: the store moves it
// aside like any file that is no database, and the score history refuses it at once.
TEST_F(ScoreHistoryFaults, AFifoInPlaceOfTheDatabaseIsMovedAsideNotWaitedOn) {
    TempDir dir;
    const auto file = dir.Path() / "prefs.sqlite";
    ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
    {
        ScoreHistory history(file, kShortWaitMs);
        EXPECT_FALSE(history.Runs().Ok());
        EXPECT_FALSE(history.Record(ScoreRun{}).Ok());
        EXPECT_TRUE(std::filesystem::is_fifo(file)) << "the history leaves it to the preferences store";
    }
    Prefs prefs(file, kShortWaitMs);
    EXPECT_TRUE(prefs.WriteInt("score", 7).Ok());
    EXPECT_TRUE(std::filesystem::is_fifo(dir.Path() / "prefs.sqlite.broken-1"));
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    const auto told = Notices::Take();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("prefs.sqlite.broken-1"), std::string::npos) << told[0];
}
