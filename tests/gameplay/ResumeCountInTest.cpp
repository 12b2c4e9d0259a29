// Resume from the pause screen: at once as before, or, with the count-in setting, after three
// beats during which the stage still stands and presses are not taken.
#include <gtest/gtest.h>

#include "gameplay/ResumeCountIn.h"
#include "gameplay/Song.h"
#include "menu/OptionsV2.h"
#include "platform/GameObject.h"
#include "support/game/SongFixture.h"

using namespace testing_support;

namespace {

std::string Chart() { return MakeChart(150, 2, {{true, {{2600, 0, 0}, {3000, 1, 0}}}}); }

}  // namespace

TEST(ResumeCountIn, ResumeGoesOnAtOnceOrAfterCountingThreeBeats) {
    for (const bool countIn : {false, true}) {
        SCOPED_TRACE(countIn ? "with the count-in" : "without");
        SongSession session({Song4s("Test_song", Chart())}, 100);
        ASSERT_TRUE(menu::OptionsV2::SetOption("resumeCountIn", countIn ? "true" : "false").Ok());
        ASSERT_TRUE(session.StartFreePlay("Test_song"));
        ASSERT_TRUE(session.RunUntilMusic());
        ASSERT_TRUE(session.RunUntilClock(1000));
        gameplay::Song& song = *session.Song();
        session.PressEscape();
        session.Game().StepFrames(20);
        ASSERT_TRUE(song.hud.PauseScreen->ActiveSelf());
        const long long pausedAt = session.ClockMs();
        session.PressEscape();  // resume
        session.Game().StepFrames(2);
        if (!countIn) {
            EXPECT_GT(session.ClockMs(), pausedAt) << "the song runs on at once";
            continue;
        }
        gameplay::ResumeCountIn& count = *song.hud.resumeCountIn;
        EXPECT_FALSE(song.hud.PauseScreen->ActiveSelf());
        EXPECT_TRUE(count.Counting());
        EXPECT_EQ(count.Showing(), 3);
        // A beat is 400 ms at 150 bpm: three of them, the clock standing, presses not taken.
        session.KeyDown(2);
        session.Game().StepFrames(1);
        session.KeyUp(2);
        session.Game().StepFrames(40);
        EXPECT_EQ(count.Showing(), 2);
        session.Game().StepFrames(40);
        EXPECT_EQ(count.Showing(), 1);
        EXPECT_EQ(session.ClockMs(), pausedAt);
        EXPECT_EQ(song.GetTally().misses, 0) << "a press during the count is not judged";
        session.Game().StepFrames(40);
        EXPECT_FALSE(count.Counting());
        session.Game().StepFrames(2);
        EXPECT_GT(session.ClockMs(), pausedAt);

        // Escape during a count brings the pause screen back; the stage still stands.
        session.PressEscape();
        session.Game().StepFrames(5);
        ASSERT_TRUE(song.hud.PauseScreen->ActiveSelf());
        session.PressEscape();
        session.Game().StepFrames(5);
        ASSERT_TRUE(count.Counting());
        session.PressEscape();
        session.Game().StepFrames(5);
        EXPECT_TRUE(song.hud.PauseScreen->ActiveSelf());
        EXPECT_FALSE(count.Counting());
        const long long heldAt = session.ClockMs();
        session.Game().StepFrames(200);
        EXPECT_EQ(session.ClockMs(), heldAt);
    }
}
