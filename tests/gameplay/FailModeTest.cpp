// What ends a run in each fail mode, and what the history keeps of it.
#include <gtest/gtest.h>

#include "content/LoadingTransition.h"
#include "content/SceneId.h"
#include "content/ScoreHistory.h"
#include "gameplay/Song.h"
#include "menu/OptionsV2.h"
#include "platform/ui/Image.h"
#include "support/game/SongFixture.h"

using namespace testing_support;
using gameplay::Song;

namespace {

// Forty taps 100 ms apart from 2 s: let go by, 25 misses drain the bar.
FixtureSong FortyTaps() {
    ChartSection section;
    for (int i = 0; i < 40; ++i) section.notes.push_back({2000.0 + 100.0 * i, static_cast<double>(i % 4), 0});
    return OneSong({section}, 8.0);
}

bool BackInMenu(SongSession& session, int frames) {
    return session.Game().RunUntil(
        [&] { return session.Engine().ActiveSceneIndex() == content::BuildIndex(content::SceneId::Menu); }, frames);
}

}  // namespace

TEST(FailMode, EachModeEndsARunOfMissesItsOwnWay) {
    struct Case {
        const char* mode;
        bool dies;
        int missesAtDeath;  // when it dies
    };
    const Case cases[] = {
        {"normal", true, 25},  // 100 health, 4 a miss
        {"nofail", false, 0},
        {"suddendeath", true, 1},
    };
    for (const Case& c : cases) {
        SongSession session({FortyTaps()}, 1000);
        ASSERT_TRUE(menu::OptionsV2::SetOptionByName("failMode", c.mode)) << c.mode;
        ASSERT_TRUE(session.StartFreePlay("Test_song")) << c.mode;
        Song& song = *session.Song();
        ASSERT_TRUE(session.RunUntilMusic()) << c.mode;
        // The last note goes by at 6150 ms, before the music's end.
        session.Game().RunUntil([&] { return song.isDead || session.ClockMs() >= 6500; }, 20000);
        ASSERT_EQ(session.Song(), &song) << c.mode;
        EXPECT_EQ(song.isDead, c.dies) << c.mode;
        if (c.dies) {
            EXPECT_EQ(song.GetTally().misses, c.missesAtDeath) << c.mode << ": it ends on the miss that does it";
            continue;
        }
        EXPECT_EQ(song.GetTally().misses, 40) << c.mode;
        EXPECT_EQ(song.Health(), 0.0f) << c.mode << ": the bar stops at its floor";
        EXPECT_EQ(song.hud.boyfriendHealthBar->fillAmount, 0.0f) << c.mode;
    }
}

TEST(FailMode, SuddenDeathForgivesAPressInAnEmptyLaneAndEndsOnTheFirstNoteMissed) {
    SongSession session({OneSong({{true, {{2000, 0, 0}, {3000, 1, 0}, {4000, 2, 0}}}})}, 1000);
    ASSERT_TRUE(menu::OptionsV2::SetOptionByName("failMode", "suddendeath"));
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());
    Song& song = *session.Song();
    session.PressAt(0, 2000);
    session.PressAt(3, 2500);  // nothing in that lane: costs nothing, with ghost tapping off too
    EXPECT_FALSE(song.isDead);
    session.PressAt(1, 2700);  // too early for its note: a miss of that note
    EXPECT_TRUE(song.isDead);
    EXPECT_EQ(song.GetTally().grades[0], 1);
}

TEST(FailMode, ANoFailRunIsKeptMarkedAsAPlayButNeverAsTheBest) {
    const std::string chart = MakeChart(150, 2, {{true, {{2000, 0, 0}, {2400, 1, 0}}}});
    SongSession session({Song4s("Test_song", chart)}, 1000);
    // The no-fail run scores higher than the normal one before it: it still is not the best.
    for (const std::string mode : {"normal", "nofail"}) {
        const bool noFail = mode == "nofail";
        ASSERT_TRUE(menu::OptionsV2::SetOptionByName("failMode", mode));
        ASSERT_TRUE(session.StartFreePlay("Test_song")) << mode;
        ASSERT_TRUE(session.RunUntilMusic()) << mode;
        session.PressAt(0, 2000);
        if (noFail) session.PressAt(1, 2400);
        ASSERT_TRUE(BackInMenu(session, 10000)) << mode;
        ASSERT_TRUE(session.Transition()->finishedRun);
        EXPECT_EQ(session.Transition()->finishedRun->noFail, noFail) << mode;
        const auto runs = content::ScoreHistory::Shared().Runs();
        ASSERT_TRUE(runs.Ok());
        ASSERT_EQ(runs.Value().size(), noFail ? 2u : 1u) << mode;
        EXPECT_EQ(runs.Value().back().noFail, noFail) << mode;
        EXPECT_EQ(runs.Value().back().score, noFail ? 20 : 5) << mode;
        auto standing = content::ScoreHistory::Shared().Standing(content::RunKind::Song, "Test_song", 0);
        ASSERT_TRUE(standing.Ok());
        ASSERT_TRUE(standing.Value().best) << mode;
        EXPECT_EQ(standing.Value().best->score, 5) << mode << ": the best is the normal run's";
        EXPECT_EQ(standing.Value().plays, noFail ? 2 : 1) << mode << ": but it is a play";
    }
}
