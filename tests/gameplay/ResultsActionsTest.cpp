// The results panel's letter grade, "New best!", Retry and Watch replay on a real run: the
// replay plays the run back in the song scene and is kept nowhere; Retry plays the song again.
#include <gtest/gtest.h>

#include "content/SceneId.h"
#include "content/ScoreHistory.h"
#include "gameplay/ReplayPressMarks.h"
#include "gameplay/Song.h"
#include "menu/MenuV2.h"
#include "menu/ResultsPanel.h"
#include "platform/GameObject.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "support/game/SongFixture.h"

using namespace testing_support;

namespace {

// The menu is made anew with its scene, so ask again after each scene change instead of keeping
// the pointer.
menu::MenuV2* Menu() { return menu::MenuV2::Instance.Get(); }

// Waits for a menu at rest and does not look at the panel itself; callers check that it is open.
// `frames` limits each of the two waits separately, so the total can reach twice that and two
// more.
bool ResultsShown(SongSession& session, int frames) {
    if (!session.Game().RunUntil([&] { return session.Engine().ActiveSceneIndex() == content::BuildIndex(content::SceneId::Menu) && Menu(); }, frames))
        return false;
    // Before the menu has started no panel moves yet, and the wait below would end too early.
    session.Game().StepFrames(2);
    return session.Game().RunUntil([] { return !Menu()->PanelsMoving(); }, frames);
}

// A history that cannot be read also counts as 0, so the tests compare with 1 and 2, which a
// failed read cannot give.
std::size_t StoredRuns() {
    auto runs = content::ScoreHistory::Shared().Runs();
    return runs.Ok() ? runs.Value().size() : 0;
}

}  // namespace

TEST(ResultsActions, AFinishedRunShowsItsGradeAndBestAndCanBeWatchedAndRetried) {
    const std::string chart = MakeChart(150, 2, {{true, {{2000, 0, 0}, {2400, 1, 0}, {2800, 2, 0}, {3200, 3, 0}}}});
    SongSession session({Song4s("Test_song", chart)}, 1000);
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());
    // The offsets of 5, 105 and -45 ms give one Sick and two Goods, and the fourth note is left to
    // be missed: 2.5 of 4 notes' worth, or 62.5 %.
    session.PressAt(0, 2000 + 5);
    session.PressAt(1, 2400 + 105);
    session.PressAt(2, 2800 - 45);
    ASSERT_TRUE(ResultsShown(session, 10000));
    menu::ResultsPanel* panel = Menu()->results.resultsPanel.Get();
    ASSERT_TRUE(panel && panel->IsOpen());
    // A copy, because the panel goes away with the menu scene and these values are compared after
    // the replay.
    const content::RunSummary played = panel->Shown();
    EXPECT_EQ(panel->letterText->text, "D") << "62.5 % of the notes";
    EXPECT_EQ(panel->newBestText->text, "New best!") << "the chart's first run";
    ASSERT_TRUE(played.hasReplay);
    EXPECT_NE(played.runId, 0);
    EXPECT_TRUE(panel->watchReplayButton->gameObject().ActiveSelf());
    EXPECT_TRUE(panel->retryButton->gameObject().ActiveSelf());

    // Watch replay: the song scene plays the run's presses back.
    panel->watchReplayButton->onClick.Invoke();
    // There is no song while the scene loads, so the pointer is tested before its flag.
    ASSERT_TRUE(session.Game().RunUntil([&] { return session.Song() && session.Song()->songSetupDone; }, 5000));
    ASSERT_NE(session.Song()->playback, nullptr);
    EXPECT_EQ(session.Song()->playback->presses.size(), 6u) << "three presses, each down and up";
    // No key is pressed here: the stored presses alone must carry the song to its results.
    ASSERT_TRUE(ResultsShown(session, 10000));
    // This is a new menu with a new panel; the earlier pointer belongs to the scene that was left.
    panel = Menu()->results.resultsPanel.Get();
    const content::RunSummary watched = panel->Shown();
    EXPECT_TRUE(watched.replay);
    // The presses are judged again, so equal score, grades and timing bins show that playback
    // reaches the same judgements.
    EXPECT_EQ(watched.score, played.score);
    EXPECT_EQ(watched.grades, played.grades);
    EXPECT_EQ(watched.timing.counts, played.timing.counts);
    // rfind from position 0 can match only at the very start, which makes this a test of the
    // prefix.
    EXPECT_EQ(panel->titleText->text.rfind("Replay: ", 0), 0u) << panel->titleText->text;
    EXPECT_EQ(panel->newBestText->text, "");
    EXPECT_FALSE(panel->watchReplayButton->gameObject().ActiveSelf());
    EXPECT_EQ(StoredRuns(), 1u) << "a replay watched is kept nowhere";

    // Retry: the song again, played by the player, and kept.
    panel->retryButton->onClick.Invoke();
    ASSERT_TRUE(session.Game().RunUntil([&] { return session.Song() && session.Song()->songSetupDone; }, 5000));
    // No playback means that the keys are the player's again, which is what lets this run be
    // stored.
    EXPECT_EQ(session.Song()->playback, nullptr);
    ASSERT_TRUE(session.RunUntilMusic());
    ASSERT_TRUE(ResultsShown(session, 10000));
    EXPECT_EQ(StoredRuns(), 2u);
    EXPECT_EQ(Menu()->results.resultsPanel->newBestText->text, "") << "no presses this time: not the best";
}

TEST(ResultsActions, AWatchedReplayLightsEachReceptorWhileItHoldsTheLane) {
    const std::string chart = MakeChart(150, 2, {{true, {{2000, 1, 400}}}});
    SongSession session({Song4s("Test_song", chart)}, 1000);
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());
    // The key goes down once the clock has reached 1990, so it is read a frame later, at about
    // 1991.
    ASSERT_TRUE(session.RunUntilClock(1990));
    session.KeyDown(1);
    ASSERT_TRUE(session.RunUntilClock(2300));
    session.KeyUp(1);
    ASSERT_TRUE(ResultsShown(session, 10000));
    menu::ResultsPanel* panel = Menu()->results.resultsPanel.Get();
    panel->watchReplayButton->onClick.Invoke();
    ASSERT_TRUE(session.Game().RunUntil([&] { return session.Song() && session.Song()->songSetupDone; }, 5000));
    ASSERT_TRUE(session.RunUntilMusic());
    // Looked up only after the replay's scene is set up: the marks sit on that scene's Song
    // object, not on the one first played.
    const gameplay::ReplayPressMarks* marks = session.Song()->gameObject().GetComponent<gameplay::ReplayPressMarks>();
    ASSERT_NE(marks, nullptr);
    // The clock only runs forward, so the samples go in order: 1950 before the press, 2100 within
    // it, 2400 after the release. Lane 0 is checked as well, to show that only the held lane
    // lights.
    ASSERT_TRUE(session.RunUntilClock(1950));
    EXPECT_FALSE(marks->Lit(1));
    ASSERT_TRUE(session.RunUntilClock(2100));
    EXPECT_TRUE(marks->Lit(1)) << "held from 1991";
    EXPECT_FALSE(marks->Lit(0));
    ASSERT_TRUE(session.RunUntilClock(2400));
    EXPECT_FALSE(marks->Lit(1)) << "let go at 2301";
}
