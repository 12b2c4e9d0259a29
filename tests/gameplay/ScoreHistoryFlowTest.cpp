// The score history as the song scene writes it: once per finished run, never for a death,
// a quit or a restart.
#include <gtest/gtest.h>

#include <cmath>

#include "content/LoadingTransition.h"
#include "content/SceneId.h"
#include "content/ScoreHistory.h"
#include "gameplay/Player.h"
#include "gameplay/Song.h"
#include "menu/OptionsV2.h"
#include "platform/Prefs.h"
#include "platform/Sha256.h"
#include "support/game/InstantStory.h"
#include "support/game/SongFixture.h"

using namespace testing_support;
using gameplay::Song;
using content::ScoreHistory;
using content::ScoreRun;

namespace {

// Three notes in lanes 0, 1 and 2, 400 ms apart, which is one beat at 150 bpm. The figures
// expected below are counted from these three.
std::string ThreeNotes() { return MakeChart(150, 2, {{true, {{2000, 0, 0}, {2400, 1, 0}, {2800, 2, 0}}}}); }

// A failed read is recorded as a test failure here and then yields an empty list, so a caller
// expecting no rows cannot pass on a store that could not be read.
std::vector<ScoreRun> StoredRuns() {
    auto runs = ScoreHistory::Shared().Runs();
    EXPECT_TRUE(runs.Ok()) << (runs.Ok() ? "" : runs.Error().Text());
    return runs.Ok() ? runs.Value() : std::vector<ScoreRun>{};
}

// Steps the game until the menu scene is active, for at most the given number of frames. How long
// that is depends on the session's frame rate: 1000 frames are ten seconds at 100 fps.
bool BackInMenu(SongSession& session, int frames) {
    return session.Game().RunUntil([&] { return session.Engine().ActiveSceneIndex() == content::BuildIndex(content::SceneId::Menu); }, frames);
}

}  // namespace

TEST(ScoreHistoryFlow, AFinishedFreePlaySongIsKeptOnceWithItsFigures) {
    const std::string chart = ThreeNotes();
    // At 1000 fps a frame lasts 1 ms, so the presses land close enough to their times for the 1 ms
    // tolerance on the mean error.
    SongSession session({Song4s("Test_song", chart)}, 1000);
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());
    session.PressAt(0, 2000);        // Sick, on time
    session.PressAt(1, 2400 + 100);  // Good, 100 ms late
    // the third note goes by: a miss
    ASSERT_TRUE(BackInMenu(session, 10000));
    const auto runs = StoredRuns();
    ASSERT_EQ(runs.size(), 1u);
    const ScoreRun& run = runs[0];
    EXPECT_EQ(run.kind, content::RunKind::Song);
    EXPECT_EQ(run.asset, "Test_song");
    EXPECT_EQ(run.difficulty, 0);
    EXPECT_EQ(run.chartHash, platform::Sha256Hex(chart));
    EXPECT_EQ(run.playedAt.size(), 20u) << run.playedAt;
    // Sick gives 10, Good gives 5 and the miss takes 5, which leaves 10.
    EXPECT_EQ(run.score, 10 + 5 - 5);
    // The key is the asset name followed by the difficulty. The fallback of -999 cannot be
    // mistaken for the score if the key is absent.
    EXPECT_EQ(run.score, platform::Prefs::Shared().GetInt("Test_song0", -999)) << "the score key is stored as before";
    // Sick is counted first and Good second; the miss has its own count and is in none of the
    // four.
    EXPECT_EQ(run.grades, (std::array<int, 4>{1, 1, 0, 0}));
    EXPECT_EQ(run.misses, 1);
    EXPECT_EQ(run.maxCombo, 2);
    // A Sick weighs 1, a Good 0.75 and a miss 0, over all three notes: about 58.33 percent.
    EXPECT_NEAR(run.accuracy, 100.0 * 1.75 / 3, 1e-9);
    ASSERT_TRUE(run.meanErrorMs);
    // Averaged over the two hits only, (0 + 100) / 2; counting the miss as a third note would give
    // about 33.
    EXPECT_NEAR(*run.meanErrorMs, 50.0, 1.0);
    EXPECT_FALSE(run.bot);
    EXPECT_FALSE(run.ghostTapping);
}

TEST(ScoreHistoryFlow, DeathQuitAndRestartKeepNothing) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below capture nothing. A failed ASSERT inside
        // one returns from that lambda alone, and the loop still runs its checks.
        void (*leave)(SongSession&);
    };
    const Case cases[] = {
        {"death, back to the menu",
         [](SongSession& s) {
             s.Song()->SetHealth(0);
             s.Game().StepFrames(100 * 3);
             s.Song()->Btn_DeathEnd();
             ASSERT_TRUE(BackInMenu(s, 1000));
         }},
        {"quit from the pause screen", [](SongSession& s) {
             s.Song()->QuitSong(true);
             ASSERT_TRUE(BackInMenu(s, 1000));
         }},
        {"death, then retry to the end",
         [](SongSession& s) {
             s.Song()->SetHealth(0);
             s.Game().StepFrames(100 * 3);
             s.Song()->Btn_DeathRestart();
             s.Game().StepFrames(100 * 3);
             ASSERT_TRUE(BackInMenu(s, 2000));
         }},
        {"restart, then to the end", [](SongSession& s) {
             s.Song()->RestartSong();
             ASSERT_TRUE(BackInMenu(s, 2000));
         }},
    };
    for (const Case& c : cases) {
        SongSession session({Song4s("Test_song", ThreeNotes())}, 100);
        ASSERT_TRUE(session.StartFreePlay("Test_song")) << c.name;
        ASSERT_TRUE(session.RunUntilMusic()) << c.name;
        // One second in, before the first note at 2000 ms.
        ASSERT_TRUE(session.RunUntilClock(1000)) << c.name;
        c.leave(session);
        // The case's name decides what is expected: a case that plays on to the finish must have
        // "to the end" in its name.
        const bool finishedAfterwards = std::string(c.name).find("to the end") != std::string::npos;
        EXPECT_EQ(StoredRuns().size(), finishedAfterwards ? 1u : 0u) << c.name;
        // The size check above does not stop the test, so the first row is read only if there is
        // one.
        if (finishedAfterwards && !StoredRuns().empty()) {
            EXPECT_EQ(StoredRuns()[0].misses, 3) << c.name << ": only the run that finished";
        }
    }
}

TEST(ScoreHistoryFlow, AWeekIsKeptOnceUnderItsSaveNameWithBotAndGhostTapping) {
    const std::string one = MakeChart(150, 2, {{true, {{2000, 0, 0}}}});
    const std::string two = MakeChart(150, 2, {{true, {{2000, 1, 0}, {2400, 1, 0}}}});
    SongSession session({Song4s("Week_one", one), Song4s("Week_two", two)}, 100);
    InstantStory::PlayTheFixtureWeek();
    menu::OptionsV2::SetBotPlay(true);
    menu::OptionsV2::SetGhostTapping(true);
    ASSERT_TRUE(session.StartWeek("Week", "weekTest", {"Week_one", "Week_two"}));
    ASSERT_TRUE(BackInMenu(session, 5000));
    const auto runs = StoredRuns();
    ASSERT_EQ(runs.size(), 1u) << "one row for the week, none per song";
    const ScoreRun& run = runs[0];
    EXPECT_EQ(run.kind, content::RunKind::Week);
    EXPECT_EQ(run.asset, "weekTest");
    EXPECT_EQ(run.score, 30);
    EXPECT_EQ(run.grades[0], 3);
    EXPECT_EQ(run.maxCombo, 2) << "each song of a week starts its combo afresh";
    EXPECT_DOUBLE_EQ(run.accuracy, 100.0);
    // The week's hash covers its charts in playing order: each chart's hex digest followed by a
    // newline, joined and hashed again.
    EXPECT_EQ(run.chartHash, platform::Sha256Hex(platform::Sha256Hex(one) + "\n" + platform::Sha256Hex(two) + "\n"));
    EXPECT_TRUE(run.bot);
    EXPECT_TRUE(run.ghostTapping);
}
