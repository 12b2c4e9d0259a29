// The song under a pause that it did not ask for itself (an ad, a cutscene overlay).
#include <gtest/gtest.h>

#include "gameplay/NoteObject.h"
#include "gameplay/Song.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"
#include "support/game/SongFixture.h"

using namespace testing_support;

// Drives a song to 1000 ms, pauses the engine directly rather than through the song, and compares
// the clock, the music position and the note's height before, during and after. The clock and
// music values taken right after the pause are the baseline for the held frames, and the clock
// value also for the resume.
TEST(SongPause, AnyEnginePauseHoldsTheSongClockMusicAndNotesAndResumesWithoutAJump) {
    SongSession session({OneSong({{true, {{2500, 0, 0}}}})}, 100);
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());
    ASSERT_TRUE(session.RunUntilClock(1000));
    gameplay::Song& controller = *session.Song();
    ASSERT_FALSE(controller.player1NotesObjects[0].empty());
    const gameplay::NoteObject* note = controller.player1NotesObjects[0].front();
    const float noteY = note->transform().Position().y;

    session.Engine().SetPaused(true);
    const long long pausedAt = session.ClockMs();
    const double musicAt = controller.audio.musicSources->Time();
    EXPECT_FALSE(controller.audio.musicSources->IsPlaying());
    // At 10 ms a frame this is 2000 ms, enough to carry a clock that was not held from 1000 past
    // the note's 2500.
    session.Game().StepFrames(200);
    EXPECT_EQ(session.ClockMs(), pausedAt);
    EXPECT_DOUBLE_EQ(controller.audio.musicSources->Time(), musicAt);
    EXPECT_FLOAT_EQ(note->transform().Position().y, noteY);
    EXPECT_FALSE(controller.hud.PauseScreen->ActiveSelf()) << "only the song's own pause shows its screen";

    session.Engine().SetPaused(false);
    EXPECT_TRUE(controller.audio.musicSources->IsPlaying());
    session.Game().StepFrames(10);
    // Ten frames of 10 ms and nothing more: the time spent paused must not be caught up.
    EXPECT_EQ(session.ClockMs(), pausedAt + 100);
    EXPECT_NE(note->transform().Position().y, noteY);
}
