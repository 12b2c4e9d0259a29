// A finished run opens the menu on its results, once; the panel closes to free play or the
// story screen. Deaths and quits open the main menu as before.
#include <gtest/gtest.h>

#include <cmath>

#include "content/LoadingTransition.h"
#include "content/MenuAsyncData.h"
#include "content/SceneId.h"
#include "gameplay/Player.h"
#include "gameplay/Song.h"
#include "menu/MenuV2.h"
#include "menu/OptionsV2.h"
#include "menu/ResultsPanel.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/game/InstantStory.h"
#include "support/game/SongFixture.h"

using namespace testing_support;
using content::TimingHistogram;
using gameplay::Song;

namespace {

// Null while no menu exists, as during a song, so waits must test it before reading its panels.
menu::MenuV2* Menu() { return menu::MenuV2::Instance.Get(); }

// Steps until the menu has started and its first slide rests.
bool MenuResting(SongSession& session, int frames) {
    // Both conditions are needed: the scene may be the active one before its menu object can be
    // found. A wait that runs out gives false, so callers assert on the result.
    if (!session.Game().RunUntil([&] { return session.Engine().ActiveSceneIndex() == content::BuildIndex(content::SceneId::Menu) && Menu(); }, frames)) return false;
    session.Game().StepFrames(2);  // the menu starts in its first frame
    return session.Game().RunUntil([] { return !Menu()->PanelsMoving(); }, frames);
}

}  // namespace

// Plays one song with known offsets and follows the run from judging, through the transition, to
// the panel's texts, then closes the panel to free play. The expected numbers all come from the
// three presses below and the one missed note.
TEST(ResultsFlow, AFinishedSongOpensTheMenuOnItsResultsThenFreePlay) {
    const std::string chart = MakeChart(150, 2, {{true, {{2000, 0, 0}, {2400, 1, 0}, {2800, 2, 0}, {3200, 3, 0}}}});
    SongSession session({Song4s("Test_song", chart)}, 1000);
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());
    session.PressAt(0, 2000 + 5);    // Sick
    session.PressAt(1, 2400 + 105);  // Good, late
    session.PressAt(2, 2800 - 45);   // Good, early
    // the last note goes by: a miss
    ASSERT_TRUE(MenuResting(session, 10000));
    // A hit gives 10 for Sick and 5 for Good, and a miss takes 5, so the run ends at 15. The
    // fallback of -999 keeps a missing key from passing for a real score.
    EXPECT_EQ(platform::Prefs::Shared().GetInt("Test_song0", -999), 10 + 5 + 5 - 5) << "the score key as before";

    menu::ResultsPanel* panel = Menu()->results.resultsPanel.Get();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsOpen());
    EXPECT_TRUE(Menu()->results.ResultsScreen->ActiveSelf());
    EXPECT_FALSE(Menu()->mainMenu.Menu->ActiveSelf()) << "the results take the main menu's place";
    // The transition carries the run from the song's scene to the menu's. Were it left there, the
    // next time the menu opened it would show the same results again.
    EXPECT_FALSE(session.Transition()->finishedRun) << "the menu takes the run: it is shown once";
    const content::RunSummary& run = panel->Shown();
    EXPECT_FALSE(run.week);
    EXPECT_EQ(run.asset, "Test_song");
    EXPECT_EQ(run.score, 15);
    // Best grade first. The missed note is in none of the four: they add up to 3, and the miss is
    // counted apart.
    EXPECT_EQ(run.grades, (std::array<int, 4>{1, 2, 0, 0}));
    EXPECT_EQ(run.misses, 1);
    EXPECT_EQ(run.maxCombo, 3);
    // One Sick and two Goods are worth 2.5 notes out of 4. The miss adds nothing but stays in the
    // divisor.
    EXPECT_NEAR(run.accuracy, 100.0 * 2.5 / 4, 1e-9);
    // Only hits have a timing, so the missed note is not among them.
    EXPECT_EQ(run.timing.count, 3);
    std::array<int, TimingHistogram::kBins> expected{};
    // Set to 1, not added to, which is right only while the three offsets fall in three different
    // bins.
    expected[static_cast<std::size_t>(TimingHistogram::BinOf(5))] = 1;
    expected[static_cast<std::size_t>(TimingHistogram::BinOf(105))] = 1;
    expected[static_cast<std::size_t>(TimingHistogram::BinOf(-45))] = 1;
    EXPECT_EQ(run.timing.counts, expected);
    // The mean is 65 / 3, about 21.7 ms. A press lands on a frame and not exactly on its offset,
    // hence the tolerance.
    EXPECT_NEAR(run.timing.MeanMs(), (5 + 105 - 45) / 3.0, 1.5);
    const double mean = (5 + 105 - 45) / 3.0;
    // The mean of the squares less the square of the mean, divided by all 3 hits and not by 2:
    // 13075 / 3 = 4358.3, less 469.4, leaves 3888.9, whose root is about 62.4 ms.
    const double spread = std::sqrt((25.0 + 105 * 105 + 45 * 45) / 3 - mean * mean);
    EXPECT_NEAR(run.timing.SpreadMs(), spread, 1.0);
    EXPECT_EQ(panel->scoreText->text, "Score: 15");
    EXPECT_EQ(panel->gradeTexts[1]->text, "Good 2");
    EXPECT_EQ(panel->missesText->text, "Misses 1");
    EXPECT_EQ(panel->accuracyText->text, "Accuracy 62.50%");
    EXPECT_NE(panel->titleText->text.find("Test"), std::string::npos) << panel->titleText->text;
    // Only the start is compared, as the line goes on after the last comma.
    EXPECT_EQ(panel->bestText->text.rfind("Best run: 15, 62.50%, max combo 3, ", 0), 0u) << panel->bestText->text;
    EXPECT_EQ(panel->playsText->text, "Best score 15   Plays 1");
    int bars = 0;
    // Bars of empty bins are switched off, so the count of active ones matches the three bins
    // filled above.
    for (platform::RectTransform* bar : panel->bars) bars += bar->gameObject().ActiveSelf();
    EXPECT_EQ(bars, 3);

    // Enter closes it to the free-play screen with the run's song chosen, here the second of the
    // second bundle (the fixture's menu lists no songs of its own).
    content::MenuAsyncData* catalogue = content::MenuAsyncData::Instance.Get();
    ASSERT_NE(catalogue, nullptr);
    content::SongMenuAsyncData other, played;
    other.assetName = "Other_song";
    played.assetName = "Test_song";
    played.songName = "Test";
    // Other_song stands in both bundles and the played song only in the second. Choosing the first
    // entry, or staying in the first bundle, would therefore give a wrong answer below.
    catalogue->bundleAsyncDatas = {{"First", "", {other}}, {"Second", "", {other, played}}};
    // Key down and key up are both sent, so that Enter is not left held for the screens that
    // follow.
    session.Media().PushEvent(platform::render::KeyEvent(platform::render::InputEventType::KeyDown, platform::render::Key::Enter));
    session.Media().PushEvent(platform::render::KeyEvent(platform::render::InputEventType::KeyUp, platform::render::Key::Enter));
    ASSERT_TRUE(session.Game().RunUntil([] { return Menu()->freePlay.playScreen->ActiveSelf() && !Menu()->PanelsMoving(); }, 5000));
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_FALSE(Menu()->results.ResultsScreen->ActiveSelf());
    // The song is found by the run's asset name, and bundles count from 0, so the second one is 1.
    EXPECT_EQ(Menu()->freePlay.currentAssetName, "Test_song");
    EXPECT_EQ(Menu()->freePlay.curBundleID, 1);
    EXPECT_EQ(Menu()->freePlay.historyText->text, "Best 1.0x: <color=white>15</color>   Plays: <color=white>1</color>");
    // The way back from free play is to the main menu, as always.
    Menu()->Btn_ClosePlay();
    ASSERT_TRUE(session.Game().RunUntil([] { return Menu()->mainMenu.Menu->ActiveSelf() && !Menu()->PanelsMoving(); }, 5000));
}

// Neither way out finishes the song, so no run may reach the menu. The panel, its screen and the
// main menu are all checked, since any of them could be wrong alone.
TEST(ResultsFlow, AQuitOrADeathOpensTheMainMenuWithoutResults) {
    const std::string chart = MakeChart(150, 2, {{true, {{2000, 0, 0}}}});
    for (const bool die : {false, true}) {
        SongSession session({Song4s("Test_song", chart)}, 100);
        ASSERT_TRUE(session.StartFreePlay("Test_song"));
        ASSERT_TRUE(session.RunUntilMusic());
        if (die) {
            session.Song()->SetHealth(0);
            // Gives the death time to play out before its end button is pressed.
            session.Game().StepFrames(300);
            session.Song()->Btn_DeathEnd();
        } else {
            session.Song()->QuitSong(true);
        }
        ASSERT_TRUE(MenuResting(session, 3000)) << die;
        EXPECT_FALSE(Menu()->results.resultsPanel->IsOpen()) << die;
        EXPECT_FALSE(Menu()->results.ResultsScreen->ActiveSelf()) << die;
        EXPECT_TRUE(Menu()->mainMenu.Menu->ActiveSelf()) << die;
    }
}

// The week's two songs must arrive as one run: score, grades and timing are added up over both,
// and the panel is shown once, after the last.
TEST(ResultsFlow, AWeekShowsItsSongsSummedThenTheStoryScreen) {
    const std::string one = MakeChart(150, 2, {{true, {{2000, 0, 0}}}});
    const std::string two = MakeChart(150, 2, {{true, {{2000, 1, 0}, {2400, 2, 0}}}});
    SongSession session({Song4s("Week_one", one), Song4s("Week_two", two)}, 1000);
    // Must come before the week starts, as the week's songs are reached through its story.
    InstantStory::PlayTheFixtureWeek();
    ASSERT_TRUE(session.StartWeek("Week", "weekTest", {"Week_one", "Week_two"}, 1));
    ASSERT_TRUE(session.RunUntilMusic());
    session.PressAt(0, 2000 + 25);  // Sick, late
    // The second song: once its music runs again.
    ASSERT_TRUE(session.Game().RunUntil([&] { return session.Song() && session.Song()->curIndex == 1 && session.Song()->songStarted; }, 20000));
    session.PressAt(1, 2000 - 15);  // Sick, early
    session.PressAt(2, 2400 + 85);  // Good, late
    ASSERT_TRUE(MenuResting(session, 20000));

    menu::ResultsPanel* panel = Menu()->results.resultsPanel.Get();
    ASSERT_TRUE(panel->IsOpen());
    const content::RunSummary& run = panel->Shown();
    EXPECT_TRUE(run.week);
    // For a week this holds the week's own name, not that of either song.
    EXPECT_EQ(run.asset, "weekTest");
    EXPECT_EQ(run.difficulty, 1);
    EXPECT_EQ(run.songs, 2);
    // Two Sicks and a Good over both songs: 10 + 10 + 5.
    EXPECT_EQ(run.score, 25);
    EXPECT_EQ(run.grades, (std::array<int, 4>{2, 1, 0, 0}));
    EXPECT_EQ(run.misses, 0);
    EXPECT_EQ(run.timing.count, 3);
    // One hit comes from the first song and two from the second, so these bins show that the
    // histograms are merged and not replaced by the last song's.
    EXPECT_EQ(run.timing.counts[static_cast<std::size_t>(TimingHistogram::BinOf(25))], 1);
    EXPECT_EQ(run.timing.counts[static_cast<std::size_t>(TimingHistogram::BinOf(-15))], 1);
    EXPECT_EQ(run.timing.counts[static_cast<std::size_t>(TimingHistogram::BinOf(85))], 1);
    // 95 / 3, about 31.7 ms, taken over the hits of both songs together and not as a mean of each
    // song's mean.
    EXPECT_NEAR(run.timing.MeanMs(), (25 - 15 + 85) / 3.0, 1.5);
    EXPECT_EQ(panel->titleText->text.rfind("Week: ", 0), 0u) << panel->titleText->text;
    EXPECT_NE(panel->titleText->text.find("(2 songs)"), std::string::npos) << panel->titleText->text;
    EXPECT_EQ(panel->playsText->text, "Best score 25   Plays 1");

    // Escape and the button close it alike, to the story screen.
    session.PressEscape();
    // A week goes back to the story screen where a single song goes to free play, so the wait is
    // on that screen and on the slide coming to rest.
    ASSERT_TRUE(session.Game().RunUntil([] { return Menu()->story.StoryScreen->ActiveSelf() && !Menu()->PanelsMoving(); }, 5000));
    EXPECT_FALSE(Menu()->results.ResultsScreen->ActiveSelf());
}
