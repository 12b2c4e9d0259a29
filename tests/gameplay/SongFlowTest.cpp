// Whole-song scenarios on the headless engine: spawning, motion, judgement, input, flows.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "content/LoadingTransition.h"
#include "content/SceneId.h"
#include "gameplay/NoteObject.h"
#include "gameplay/Player.h"
#include "gameplay/Song.h"
#include "support/game/InstantStory.h"
#include "support/game/SongFixture.h"
#include "menu/OptionsV2.h"
#include "platform/Prefs.h"
#include "platform/animator/StateAnimator.h"
#include "platform/audio/AudioSource.h"
#include "platform/media/WorldText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/world/Camera.h"
#include "platform/world/SpriteRenderer.h"

using namespace testing_support;
using gameplay::NoteObject;
using gameplay::Song;

// OneSong: bpm 150, a step 100 ms, a beat 400 ms; speed 2 moves notes 0.009 units per ms.

TEST(SongFlow, NotesSpawnTwoSecondsAheadAndDuringTheCountIn) {
    // The last argument is the frame rate: at 1000 the song clock moves 1 ms per frame, so a test
    // can stop on an exact millisecond. The flag that opens a section says whose notes it holds,
    // true for the player's; each note is its time, its lane and its hold length in ms.
    SongSession session({OneSong({{true, {{1500, 0, 0}, {5000, 1, 0}}}})}, 1000);
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    Song& song = *session.Song();
    EXPECT_EQ(session.ClockMs(), 0);
    // The clock still reads 0 here, so 1500 - 2000 = -500 has already been reached, while 5000 -
    // 2000 = 3000 has not.
    session.Game().StepFrames(2);
    EXPECT_NE(FindNote(song, 1500, true), nullptr) << "a note within 2000 ms spawns before the music";
    EXPECT_EQ(FindNote(song, 5000, true), nullptr);
    ASSERT_TRUE(session.RunUntilMusic());
    ASSERT_TRUE(session.RunUntilClock(2999));
    // This is the frame that reads 3000, the first in which the 5000 note is due.
    session.Game().StepFrames(1);
    EXPECT_NE(FindNote(song, 5000, true), nullptr) << "spawned once the clock reads its time minus 2000";
}

// Charts need not list notes by time: each still spawns in the frame its time minus 2000 ms is
// reached, and notes due in the same frame join their lanes in chart order.
TEST(SongFlow, NotesOutOfTimeOrderSpawnInTheirFramesAndInChartOrder) {
    // The list holds a duplicate (5000), neighbours 1 ms apart (4999) and a fraction: 4100.5 is
    // due at 2100.5, so it first counts when the clock reads 2101, one frame after the 4100 note.
    const std::vector<double> times{5000, 4500, 5700, 4100, 4999, 5000, 6000, 4100.5};
    std::vector<ChartSection> sections{{true, {}}, {false, {}}};
    // Even indices go to the player's section and odd ones to the opponent's, so the out-of-order
    // times run across both sides as well as within each.
    for (std::size_t i = 0; i < times.size(); ++i) sections[i % 2].notes.push_back({times[i], static_cast<double>(i % 4), 0});
    SongSession session({OneSong(sections)}, 1000);
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());
    Song& song = *session.Song();
    auto live = [&] { return AllNotes(song.player1NotesObjects).size() + AllNotes(song.player2NotesObjects).size(); };
    // The last note, at 6000, is due at 4000, where the loop ends. The earliest note is at 4100,
    // so nothing has been hit or missed by then and the number of live notes equals the number
    // spawned.
    for (long long clock = session.ClockMs(); clock <= 4000; clock = session.ClockMs()) {
        std::size_t due = 0;
        // The sum is done in float, the type NoteObject's strumTime is compared in below, so that
        // the expected frame does not hang on a double's extra digits.
        for (const double t : times) due += static_cast<float>(t) - 2000.0f <= static_cast<float>(clock) ? 1 : 0;
        ASSERT_EQ(live(), due) << "at " << clock << " ms";
        session.Game().StepFrames(1);
    }

    // At 10 fps both notes come due in the frame that reads 2100 ms.
    SongSession coarse({OneSong({{true, {{4050, 0, 0}, {4020, 0, 0}, {4010, 1, 0}}}})}, 10);
    // At this rate a frame covers 100 ms. The due times 2050, 2020 and 2010 all lie between the
    // readings 2000 and 2100, so one frame has to spawn all three.
    ASSERT_TRUE(coarse.StartFreePlay("Test_song"));
    ASSERT_TRUE(coarse.RunUntilMusic());
    ASSERT_TRUE(coarse.RunUntilClock(2100));
    // RunUntilClock could also stop beyond its target; this pins the frame that the lane checks
    // below rely on.
    ASSERT_EQ(coarse.ClockMs(), 2100);
    const auto& lane = coarse.Song()->player1NotesObjects.at(0);
    // The third note is in lane 1, which leaves two here. 4050 comes before 4020 as in the chart,
    // so a lane is not sorted by time.
    ASSERT_EQ(lane.size(), 2u);
    EXPECT_EQ(lane[0]->strumTime, 4050.0f);
    EXPECT_EQ(lane[1]->strumTime, 4020.0f);
}

TEST(SongFlow, NotesTravelToTheirReceptorsAndDownscrollMirrors) {
    for (const bool downscroll : {false, true}) {
        SongSession session({OneSong({{true, {{3000, 2, 0}}}})}, 1000);
        menu::OptionsV2::SetDownscroll(downscroll);
        ASSERT_TRUE(session.StartFreePlay("Test_song"));
        ASSERT_TRUE(session.RunUntilMusic());
        Song& song = *session.Song();
        ASSERT_TRUE(session.RunUntilClock(2000));
        // The note was due at 1000, so it has been moving for about a second when it is measured.
        session.Game().StepFrames(1);
        const NoteObject* note = FindNote(song, 3000, true);
        ASSERT_NE(note, nullptr);
        const float receptorY = song.lanes.player1NoteSprites[2]->transform().Position().y;
        const float clock = static_cast<float>(session.ClockMs());
        // With the clock at 2001 this is (2001 - 3000) * 0.009 = -8.991: upscroll notes start
        // below their receptor and rise to meet it at their own time.
        const float expected = receptorY + (clock - 3000) * 0.009f;
        const float y = note->transform().Position().y;
        // Downscroll reflects the upscroll position about y = 4.45, half of 8.9, so the note comes
        // down instead of up. The x position is the same in both modes.
        EXPECT_NEAR(y, downscroll ? 8.9f - expected : expected, 1e-3) << "downscroll " << downscroll;
        EXPECT_NEAR(note->transform().Position().x, song.lanes.player1NoteSprites[2]->transform().Position().x, 1e-4);
    }
}

TEST(SongFlow, OpponentHitsInTheFirstFrameAfterItsTime) {
    SongSession session({OneSong({{false, {{2000, 3, 0}}}})}, 1000);
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());
    Song& song = *session.Song();
    ASSERT_TRUE(session.RunUntilClock(2000));
    // The opponent's hit needs the clock to be past the note's time, not equal to it: the note is
    // still live at 2000 and gone at 2001.
    EXPECT_NE(FindNote(song, 2000, false), nullptr) << "not hit while the clock equals its time";
    session.Game().StepFrames(1);
    EXPECT_EQ(FindNote(song, 2000, false), nullptr);
    EXPECT_EQ(song.GetTally().opponentHeads, 1);
    EXPECT_EQ(song.playerOneStats.currentScore, 0) << "the opponent's notes are not graded";
}

TEST(SongFlow, PlayerNoteIsMissedOnlyOnceMoreThan250MsLate) {
    SongSession session({OneSong({{true, {{2000, 0, 0}}}})}, 1000);
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());
    Song& song = *session.Song();
    ASSERT_TRUE(session.RunUntilClock(2250));
    // At exactly 250 ms late the note can still be hit, so it must be live and uncounted. The next
    // frame reads 2251 and turns it into a miss.
    EXPECT_NE(FindNote(song, 2000, true), nullptr);
    EXPECT_EQ(song.GetTally().misses, 0);
    session.Game().StepFrames(1);
    EXPECT_EQ(FindNote(song, 2000, true), nullptr);
    EXPECT_EQ(song.GetTally().misses, 1);
    // Health starts at 100 and a missed note takes 4. It also takes 5 points, and the score may go
    // below zero.
    EXPECT_FLOAT_EQ(song.HealthValue, 96);
    EXPECT_EQ(song.playerOneStats.currentScore, -5);
    // A miss mutes the vocals until a later hit brings them back, which
    // AnEmptyLanePressOnlySoundsAMissAndTheOtherLanesGoOn checks.
    EXPECT_TRUE(song.audio.vocalSource->mute);
}

TEST(SongFlow, HitWindowAndGradeBoundaries) {
    struct Case {
        int offsetMs;  // press time minus note time
        int grade;     // -1: not hit
    };
    // Each limit is tested on its last value and the one after it: grade 0 reaches 33 ms, grade 1
    // reaches 125, grade 2 reaches 150, and grade 3 takes the rest of the window. The window is
    // not symmetric: a press may be 250 ms late but only 200 ms early, so -200 hits and -201 does
    // not.
    const Case cases[] = {
        {0, 0},    {33, 0},   {-33, 0},  {34, 1},   {125, 1},  {-125, 1}, {126, 2},
        {150, 2},  {151, 3},  {-151, 3}, {-200, 3}, {250, 3},  {-201, -1},
    };
    for (const Case& c : cases) {
        SongSession session({OneSong({{true, {{2500, 1, 0}}}})}, 1000);
        // The press at -201 finds a note in its lane but outside the window. With ghost tapping
        // on, such a stray press is not counted as a miss.
        menu::OptionsV2::SetGhostTapping(true);
        ASSERT_TRUE(session.StartFreePlay("Test_song"));
        ASSERT_TRUE(session.RunUntilMusic());
        Song& song = *session.Song();
        // The time is on the song clock, so the offset -201 presses at 2299. The press has been
        // judged when the call returns, which is why the tally can be read straight away.
        session.PressAt(1, 2500 + c.offsetMs);
        const auto& grades = song.GetTally().grades;
        if (c.grade < 0) {
            // A press that hits nothing must leave the note live for a later press as well as
            // leave all four grades at zero.
            EXPECT_NE(FindNote(song, 2500, true), nullptr) << c.offsetMs;
            EXPECT_EQ(grades[0] + grades[1] + grades[2] + grades[3], 0) << c.offsetMs;
        } else {
            // Each case has its own session with one note, so a single count in the expected grade
            // is the whole result.
            EXPECT_EQ(grades[static_cast<std::size_t>(c.grade)], 1) << "offset " << c.offsetMs;
            EXPECT_EQ(FindNote(song, 2500, true), nullptr) << c.offsetMs;
        }
    }
}

TEST(SongFlow, GradesScoreComboAndHealthClampAt200) {
    SongSession session({OneSong({{true, {{2000, 0, 0}, {2400, 0, 0}, {2800, 0, 0}}}})}, 1000);
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());
    Song& song = *session.Song();
    // A Sick adds 5 health, so starting at 198 would give 203 without the upper limit.
    song.SetHealth(198);
    session.PressAt(0, 2000);  // Sick
    EXPECT_FLOAT_EQ(song.HealthValue, 200) << "198 + 5 is clamped";
    session.PressAt(0, 2400 + 100);  // Good
    session.PressAt(0, 2800 + 160);  // Shit
    // The Sick is worth 10, and the Good and the Shit add 5 between them.
    EXPECT_EQ(song.playerOneStats.currentScore, 15);
    EXPECT_EQ(song.playerOneStats.currentCombo, 0) << "a Shit breaks the combo";
    // The Shit breaks the combo but still counts as a hit, so this total does not follow the
    // combo.
    EXPECT_EQ(song.playerOneStats.totalNoteHits, 3);
    EXPECT_EQ(song.hud.playerOneScoringText->text, "000015");
    // Writing the field does not touch the label; UpdateScoringInfo has to run before the text is
    // read. The minus sign goes in front of the six padded digits rather than taking the place of
    // one.
    song.playerOneStats.currentScore = -5;
    song.UpdateScoringInfo();
    EXPECT_EQ(song.hud.playerOneScoringText->text, "-000005");
}

TEST(SongFlow, DeathStartsOnceAtZeroAndStoresNothing) {
    SongSession session({OneSong({{true, {{2000, 0, 0}}}})}, 60);
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());
    Song& song = *session.Song();
    // One miss costs exactly 4, so the unplayed note brings health to 0 and not below it, which
    // tests that zero itself is death.
    song.SetHealth(4);
    // The miss comes just after 2250 ms, about 135 frames into the music at 60 fps, so 200 frames
    // leave some room.
    ASSERT_TRUE(session.Game().RunUntil([&] { return song.isDead; }, 200)) << "a miss at 4 health kills";
    EXPECT_TRUE(song.death.DeathPanel->ActiveSelf());
    // Death puts the song clock back to zero, so nothing that goes by song time can carry on from
    // the old reading.
    EXPECT_EQ(song.stopwatch.ElapsedMilliseconds(), 0);
    song.SetHealth(-10);  // a second drop changes nothing
    // Three seconds of frames take the test past the 2 s wait before the buttons appear.
    session.Game().StepFrames(60 * 3);
    EXPECT_TRUE(song.death.DeathButtons->ActiveSelf()) << "the buttons come after 2 s";
    // The key is the asset name followed by the difficulty index, here 0. It is checked again
    // after the return to the menu, in case leaving the song were to store the score.
    EXPECT_FALSE(platform::Prefs::Shared().HasKey("Test_song0"));
    song.Btn_DeathEnd();
    ASSERT_TRUE(session.Game().RunUntil([&] { return session.Engine().ActiveSceneIndex() == content::BuildIndex(content::SceneId::Menu); }, 300));
    EXPECT_FALSE(platform::Prefs::Shared().HasKey("Test_song0"));
}

TEST(SongFlow, HoldsResolveWhileHeldAndMissPieceByPieceWhenLetGo) {
    // A hold of 4 steps: pieces at 2100, 2200, 2300, 2400.
    for (const bool letGoEarly : {false, true}) {
        // The hold lasts 400 ms and a step is 100 ms, which gives the four pieces after the head.
        SongSession session({OneSong({{true, {{2000, 2, 400}}}})}, 1000);
        ASSERT_TRUE(session.StartFreePlay("Test_song"));
        ASSERT_TRUE(session.RunUntilMusic());
        Song& song = *session.Song();
        ASSERT_TRUE(session.RunUntilClock(1999));
        // The button goes down after the frame that read 1999 and is read in the next one, at
        // 2000, so the head is hit with an offset of 0.
        session.Player()->Btn_Control_Down(2);
        // Letting go at 2150 falls between the pieces at 2100 and 2200: one has been resolved and
        // three are left to be missed.
        ASSERT_TRUE(session.RunUntilClock(letGoEarly ? 2150 : 2500));
        session.Player()->Btn_Control_Up(2);
        // The last piece, at 2400, counts as missed once the clock is past 2650, so by 3000 every
        // piece has been settled.
        ASSERT_TRUE(session.RunUntilClock(3000));
        const auto& tally = song.GetTally();
        EXPECT_EQ(tally.playerHeads, 1);
        EXPECT_EQ(tally.grades[0], 1) << "the head is graded, pieces are not";
        EXPECT_EQ(tally.playerPieces, letGoEarly ? 1 : 4);
        EXPECT_EQ(tally.misses, letGoEarly ? 3 : 0);
        // Pieces that are held add no score, but each missed one costs 5 like a missed note: 10
        // for the head less 3 * 5 gives -5.
        EXPECT_EQ(song.playerOneStats.currentScore, letGoEarly ? 10 - 15 : 10);
    }
}

TEST(SongFlow, GhostTappingDecidesWhetherAStrayPressCosts) {
    for (const bool ghost : {true, false}) {
        SongSession session({OneSong({{true, {{3000, 0, 0}}}})}, 1000);
        menu::OptionsV2::SetGhostTapping(ghost);
        ASSERT_TRUE(session.StartFreePlay("Test_song"));
        ASSERT_TRUE(session.RunUntilMusic());
        Song& song = *session.Song();
        // The note spawned when the clock reached 1000, so the lane does hold a live note, 2000 ms
        // early and far outside the 200 ms window. Lane 3 holds none. The two kinds of stray press
        // are charged differently below.
        session.PressAt(0, 1000);  // the note is 2 s away
        session.PressAt(3, 1100);  // an empty lane
        EXPECT_NE(FindNote(song, 3000, true), nullptr) << "the note stays";
        // The stray press shows on its receptor with or without ghost tapping, until its release
        // (queued by the tap) is read in the next frame.
        EXPECT_TRUE(song.lanes.player1NotesAnimators[3]->IsInState("Pressed")) << song.lanes.player1NotesAnimators[3]->CurrentStateName();
        session.Game().StepFrames(1);
        EXPECT_TRUE(song.lanes.player1NotesAnimators[3]->IsInState("Normal")) << song.lanes.player1NotesAnimators[3]->CurrentStateName();
        if (ghost) {
            EXPECT_EQ(song.GetTally().misses, 0);
            EXPECT_FLOAT_EQ(song.HealthValue, 100);
        } else {
            // The miss tally counts presses, not costs. Both go up by one here, yet health falls
            // by a single 4 and the score by a single 5.
            EXPECT_EQ(song.GetTally().misses, 2) << "both presses reach NoteMiss";
            EXPECT_FLOAT_EQ(song.HealthValue, 96) << "only the press with a note in its lane costs";
            EXPECT_EQ(song.playerOneStats.currentScore, -5);
        }
    }
}

TEST(SongFlow, TheRunSaysWhichMissesWereNotesAndAccuracyCountsEachNoteOnce) {
    // Two notes: a tap at 3000 in lane 0 and a hold at 4000 in lane 2 (pieces at 4100..4400).
    SongSession session({OneSong({{true, {{3000, 0, 0}, {4000, 2, 400}}}})}, 1000);
    menu::OptionsV2::SetGhostTapping(false);
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());
    Song& song = *session.Song();
    // The tap spawns at 1000, so this press meets a live note that is too far away to hit. It must
    // count as a stray press and leave the tap to be judged by the press at 3000.
    session.PressAt(0, 1000);  // far too early for the tap, which is still to come
    session.PressAt(3, 1100);  // an empty lane
    session.PressAt(0, 3000);  // the tap, on time
    ASSERT_TRUE(session.RunUntilClock(3999));
    session.Player()->Btn_Control_Down(2);
    // The piece at 4100 is resolved while the lane is held; those at 4200, 4300 and 4400 come
    // after the release.
    ASSERT_TRUE(session.RunUntilClock(4150));
    session.Player()->Btn_Control_Up(2);  // the hold's last three pieces go by
    // The last piece is given up after 4650, so the summary is taken once nothing is left to be
    // judged.
    ASSERT_TRUE(session.RunUntilClock(5000));
    const content::RunSummary run = song.Summary(false);
    // Two stray presses and three missed pieces make up the 5, with no whole note among them.
    EXPECT_EQ(run.misses, 5);
    EXPECT_EQ(run.strayPresses, 2);
    EXPECT_EQ(run.missedPieces, 3);
    EXPECT_EQ(run.missedNotes, 0);
    // The tap and the head of the hold are the two judged notes. Missed pieces and stray presses
    // stay out of this count, which is why accuracy can be 100 beside five misses.
    EXPECT_EQ(run.judgedNotes, 2) << "the early press is no miss of the tap it came before";
    EXPECT_DOUBLE_EQ(run.accuracy, 100.0) << "both notes' heads Sick";
}

TEST(SongFlow, BotPlayGradesEveryPlayerNoteSickAt1000Fps) {
    std::vector<std::array<double, 3>> notes;
    // Notes 0, 5, 10 and 15 are holds of 300 ms, three pieces each. Notes in the same lane are 800
    // ms apart, so a hold is over well before its lane is needed again.
    for (int i = 0; i < 16; ++i) notes.push_back({2000.0 + 200 * i, static_cast<double>(i % 4), i % 5 == 0 ? 300.0 : 0.0});
    SongSession session({OneSong({{true, notes}, {false, notes}})}, 1000);
    menu::OptionsV2::SetBotPlay(true);
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());
    Song& song = *session.Song();
    // The last note is at 2000 + 15 * 200 = 5000 and its hold ends at 5300, so all notes have been
    // played by 6000.
    ASSERT_TRUE(session.RunUntilClock(6000));
    // Both sides have the same 16 notes, so a result of 32 would mean that the opponent's were
    // graded too.
    EXPECT_EQ(song.GetTally().grades[0], 16);
    EXPECT_EQ(song.GetTally().misses, 0);
    EXPECT_EQ(song.GetTally().playerPieces, 4 * 3);
}

TEST(SongFlow, PauseAndResumeKeepTheSongClockContinuous) {
    SongSession session({OneSong({{true, {{5000, 0, 0}}}})}, 100);
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    Song& song = *session.Song();
    // The call is made before RunUntilMusic, while the count-in is still going, and must be
    // ignored.
    song.PauseSong();
    EXPECT_FALSE(song.hud.PauseScreen->ActiveSelf()) << "no pausing during the count-in";
    ASSERT_TRUE(session.RunUntilMusic());
    ASSERT_TRUE(session.RunUntilClock(1000));
    session.PressEscape();
    session.Game().StepFrames(1);
    ASSERT_TRUE(song.hud.PauseScreen->ActiveSelf());
    const long long pausedAt = session.ClockMs();
    const double musicAt = song.audio.musicSources->Time();
    // These frames are worth 3 s. Both the song clock and the music position must stand still,
    // since notes and sound would drift apart if one of them went on.
    session.Game().StepFrames(300);
    EXPECT_EQ(session.ClockMs(), pausedAt);
    EXPECT_DOUBLE_EQ(song.audio.musicSources->Time(), musicAt);
    session.PressEscape();
    session.Game().StepFrames(1);
    EXPECT_FALSE(song.hud.PauseScreen->ActiveSelf());
    session.Game().StepFrames(10);
    // The frame that resumes adds nothing, and the ten after it add 10 ms each. A clock that had
    // run through the pause would be 3000 ms further on.
    EXPECT_EQ(session.ClockMs(), pausedAt + 100) << "no jump over the pause";
}

TEST(SongFlow, TheEndStoresTheScoreUnderItsKeyAndReturnsToTheMenu) {
    // The second argument of OneSong is the length of the music in seconds; a short song lets the
    // test reach its end quickly.
    SongSession session({OneSong({{true, {{2000, 0, 0}}}}, 4.0)}, 100);
    // The stored value is far above anything this run can score, so finding -5 afterwards shows
    // that the score is overwritten and no best is kept. The -5 comes from the one note, which
    // nobody plays.
    platform::Prefs::Shared().SetInt("Test_song0", 999999);
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());
    ASSERT_TRUE(session.Game().RunUntil([&] { return session.Engine().ActiveSceneIndex() == content::BuildIndex(content::SceneId::Menu); }, 2000));
    EXPECT_EQ(platform::Prefs::Shared().GetInt("Test_song0", -1), -5) << "a lower score replaces the stored one";
}

TEST(SongFlow, RestartReloadsTheSameChart) {
    SongSession session({OneSong({{true, {{2000, 0, 0}}}})}, 100);
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());
    // The old song has already been set up, so waiting for songSetupDone alone would succeed at
    // once. The load count has to grow first. The song is fetched anew each time, because the
    // reload replaces the object and there may be none in between.
    const int loads = session.Engine().SceneLoadCount();
    session.Song()->RestartSong();
    ASSERT_TRUE(session.Game().RunUntil(
        [&] { return session.Engine().SceneLoadCount() > loads && session.Song() && session.Song()->songSetupDone; }, 500));
    EXPECT_EQ(session.Song()->playerOneStats.currentScore, 0);
    EXPECT_EQ(session.Transition()->assetName, "Test_song");
    session.Game().StepFrames(1);  // spawning starts the frame after the setup
    // The note at 2000 is due at a clock of 0, so it is live as soon as spawning starts, before
    // the music.
    EXPECT_NE(FindNote(*session.Song(), 2000, true), nullptr);
}

TEST(SongFlow, AWeekCarriesTheScoreAcrossSongsAndStoresTheTotalOnce) {
    FixtureSong a = OneSong({{true, {{2000, 0, 0}}}}, 4.0);
    a.assetName = "Week_one";
    FixtureSong b = OneSong({{true, {{2000, 1, 0}, {2400, 1, 0}}}}, 4.0);
    b.assetName = "Week_two";
    SongSession session({a, b}, 100);
    InstantStory::PlayTheFixtureWeek();
    menu::OptionsV2::SetBotPlay(true);
    int writes = 0;
    // The hook adds 1 for a write to the week's key and 0 for one to another key. That tells a
    // single store at the end from one after each song, which the final value alone could not
    // show.
    platform::Prefs::Shared().onSet = [&writes](std::string_view key) { writes += key == "weekTest0"; };
    ASSERT_TRUE(session.StartWeek("Week", "weekTest", {"Week_one", "Week_two"}));
    ASSERT_TRUE(session.Game().RunUntil([&] { return session.Engine().ActiveSceneIndex() == content::BuildIndex(content::SceneId::Menu); }, 5000));
    EXPECT_EQ(InstantStory::indices, (std::vector<int>{0, 1}));
    // One note in the first song and two in the second, each worth 10 as a Sick from the bot. A
    // score that started again with the second song would be 20.
    EXPECT_EQ(platform::Prefs::Shared().GetInt("weekTest0", -1), 30) << "three Sicks over the week";
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(platform::Prefs::Shared().HasKey("Week_one0")) << "no free-play keys in a week";
    // The hook refers to the local variable writes, so it is removed before that variable goes out
    // of scope.
    platform::Prefs::Shared().onSet = nullptr;
}

TEST(SongFlow, AFailedLoadSaysWhyAndOffersTheWayBack) {
    struct Case {
        const char* name;
        std::string asset;
        std::string pack;
        int chart;
        const char* expected;  // part of the message
    };
    const Case cases[] = {
        {"missing record", "No_such", "", 0, "No_such"},
        {"unreadable chart", "Broken_chart", "", 0, "could not be read"},
        {"negative difficulty", "Test_song", "", -1, "difficulty index -1"},
        {"unknown pack", "Test_song", "nopack", 0, "nopack"},
        {"short opponent skin", "Short_skin", "", 0, "The song record \"Short_skin\" lists 3 entries in \"Animations\"; the opponent needs 5."},
        {"short boyfriend skin", "Short_bfskin", "", 0, "The song record \"Short_bfskin\" lists 4 entries in \"BFAnimations\"; the boyfriend needs 9."},
    };
    for (const Case& c : cases) {
        FixtureSong good = OneSong({{true, {{2000, 0, 0}}}});
        FixtureSong broken;
        broken.assetName = "Broken_chart";
        // The note has a string where its lane number belongs, so the text is well-formed JSON but
        // not a readable chart.
        broken.charts = {"{\"song\": {\"notes\": [ {\"sectionNotes\": [[1, \"x\", 0]]} ]}}"};
        FixtureSong shortSkin = OneSong({{true, {{2000, 0, 0}}}});
        shortSkin.assetName = "Short_skin";
        // The opponent needs 5 entries, so 3 is too few. The chart is a good one, which leaves the
        // skin as the one reason for the load to fail. The boyfriend's skin below works the same
        // way with 4 entries of 9.
        shortSkin.opponentAnimations = 3;
        FixtureSong shortBoyfriend = OneSong({{true, {{2000, 0, 0}}}});
        shortBoyfriend.assetName = "Short_bfskin";
        shortBoyfriend.boyfriendAnimations = 4;
        SongSession session({good, broken, shortSkin, shortBoyfriend}, 60);
        content::LoadingTransition* transition = session.Transition();
        // The fields are filled in by hand rather than through StartFreePlay, so that a missing
        // asset, an unknown pack or a negative index reaches the loading routine as it is.
        transition->assetName = c.asset;
        transition->packageName = c.pack;
        transition->curChartInt = c.chart;
        transition->isStoryMode = false;
        platform::Engine& engine = session.Engine();
        transition->Show(false, [&engine] { engine.LoadScene(content::BuildIndex(content::SceneId::Song)); });
        ASSERT_TRUE(session.Game().RunUntil([&] { return transition->ShowingError(); }, 600)) << c.name;
        // Just a part of the message is compared, but it is the part that names what went wrong,
        // so a general error text would not pass.
        EXPECT_NE(transition->LastError().find(c.expected), std::string::npos) << c.name << ": " << transition->LastError();
        EXPECT_TRUE(transition->errorPanel->ActiveInHierarchy()) << c.name;
        EXPECT_NE(session.Game().LogText().find("Loading failed"), std::string::npos) << c.name;
        transition->Btn_BackToMenu();
        ASSERT_TRUE(session.Game().RunUntil([&] { return engine.ActiveSceneIndex() == content::BuildIndex(content::SceneId::Menu); }, 10)) << c.name;
        EXPECT_FALSE(platform::Prefs::Shared().HasKey(c.asset + std::to_string(c.chart))) << c.name;
        // This covers more than the song's own key: nothing at all may have been written on the
        // way to the error and back to the menu.
        EXPECT_EQ(platform::Prefs::Shared().Keys(), std::vector<std::string>{}) << c.name << ": a failed load stores nothing";
    }
}

TEST(SongFlow, RetryAfterDeathReloadsTheSongAfterTwoSeconds) {
    SongSession session({OneSong({{true, {{2000, 0, 0}}}})}, 60);
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());
    session.Song()->SetHealth(0);
    // Five frames more than 2 s, so that the death buttons are up before the retry is pressed.
    session.Game().StepFrames(60 * 2 + 5);
    const int loads = session.Engine().SceneLoadCount();
    session.Song()->Btn_DeathRestart();
    session.Game().StepFrames(60);
    // One second has gone by, half the wait, and the scene must not have been loaded again. The
    // next step allows two more seconds for it.
    EXPECT_EQ(session.Engine().SceneLoadCount(), loads) << "the retry waits 2 s";
    ASSERT_TRUE(session.Game().RunUntil([&] { return session.Engine().SceneLoadCount() > loads; }, 120));
    EXPECT_EQ(session.Engine().ActiveSceneIndex(), content::BuildIndex(content::SceneId::Song));
    // A newly loaded scene may not have its song yet, so the pointer is tested before the flag.
    ASSERT_TRUE(session.Game().RunUntil([&] { return session.Song() && session.Song()->songSetupDone; }, 60));
    EXPECT_FALSE(session.Song()->isDead);
    EXPECT_FALSE(platform::Prefs::Shared().HasKey("Test_song0"));
}

TEST(SongFlow, AnEmptyLanePressOnlySoundsAMissAndTheOtherLanesGoOn) {
    SongSession session({OneSong({{true, {{2000, 3, 0}}}})}, 1000);
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());
    Song& song = *session.Song();
    ASSERT_TRUE(session.RunUntilClock(1999));
    // Both presses are read in the frame that reads 2000. The miss in lane 0 mutes the vocals and
    // the hit in lane 3 unmutes them, so a handler that stopped at the empty lane would fail the
    // checks below.
    session.Player()->Btn_Control_Down(0);  // empty lane, handled before lane 3 in the same frame
    session.Player()->Btn_Control_Down(3);
    session.Game().StepFrames(1);
    EXPECT_FALSE(song.audio.vocalSource->mute) << "the hit after it unmuted the vocals again";
    EXPECT_EQ(song.GetTally().misses, 1);
    EXPECT_EQ(song.GetTally().grades[0], 1) << "lane 3 was still handled";
    // 100 plus the 5 of the Sick. The empty press is in the miss tally, but it takes no health or
    // score and does not break the combo.
    EXPECT_FLOAT_EQ(song.HealthValue, 105) << "the empty press cost nothing";
    EXPECT_EQ(song.playerOneStats.currentScore, 10);
    EXPECT_EQ(song.playerOneStats.currentCombo, 1);
}

namespace {

// Drops the health to 0 in the first frame `when` holds; it updates after the song scene's
// components, like a note missed late in a frame.
class DieWhen : public platform::Component {
public:
    // An empty function means there is nothing to wait for; it is emptied after the kill, so the
    // health is set once.
    std::function<bool(const Song&)> when;
    // Lets a test tell a death that had no effect from a moment that did not come.
    bool fired = false;

protected:
    void OnFrame() override {
        // There is no song while another scene is active, so the pointer is checked before the
        // condition is asked.
        Song* song = Song::instance.Get();
        if (song && when && when(*song)) {
            song->SetHealth(0);
            when = nullptr;
            fired = true;
        }
    }
};

}  // namespace

TEST(SongFlow, DeathInAShortFreePlaySongEndsNothingAndStoresNothing) {
    // The death theme (4 s) outlasts the song (3 s): its position must not end the song.
    SongSession session({OneSong({{true, {{2000, 0, 0}}}}, 3.0)}, 60);
    // A value this run could not produce, so a kept score can be told from one that was written
    // again.
    platform::Prefs::Shared().SetInt("Test_song0", 1234);
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());
    ASSERT_TRUE(session.RunUntilClock(500));
    session.Song()->SetHealth(0);
    // Ten seconds outlast both the song and the death theme, so an end triggered by either would
    // have shown by now.
    session.Game().StepFrames(60 * 10);
    ASSERT_NE(session.Song(), nullptr);
    EXPECT_EQ(session.Engine().ActiveSceneIndex(), content::BuildIndex(content::SceneId::Song)) << "the death screen stays up";
    EXPECT_TRUE(session.Song()->death.DeathPanel->ActiveSelf());
    EXPECT_TRUE(session.Song()->death.DeathButtons->ActiveSelf());
    EXPECT_FALSE(session.Song()->endSong);
    EXPECT_EQ(platform::Prefs::Shared().GetInt("Test_song0", -1), 1234) << "the stored score is kept";
}

TEST(SongFlow, DeathLateInAWeekSongNeitherAdvancesTheWeekNorStoresIt) {
    struct Case {
        const char* name;
        std::function<bool(const Song&)> when;
    };
    // The first condition asks for songStarted so that it cannot hold before the music runs. The
    // second holds when curIndex still names the first song but its setup flag has been cleared
    // for the next.
    const Case cases[] = {
        {"in the last second", [](const Song& song) { return song.songStarted && song.Checktime <= 1; }},
        {"while the next song loads", [](const Song& song) { return song.curIndex == 0 && !song.songSetupDone; }},
    };
    for (const Case& c : cases) {
        // The loading window is there on every machine: the routine that loads the next record
        // always waits for a frame boundary, however fast the worker is, and the song ends it in
        // its own OnFrame, before the killer's in the same frame.
        FixtureSong a = OneSong({{true, {{2000, 0, 0}}}}, 4.0);
        a.assetName = "Week_one";
        FixtureSong b = OneSong({{true, {{2000, 1, 0}}}}, 4.0);
        b.assetName = "Week_two";
        SongSession session({a, b}, 100);
        InstantStory::PlayTheFixtureWeek();
        menu::OptionsV2::SetBotPlay(true);
        ASSERT_TRUE(session.StartWeek("Week", "weekTest", {"Week_one", "Week_two"})) << c.name;
        // The killer is added after StartWeek has returned: before the first song is set up,
        // curIndex is 0 and songSetupDone is false too, so the second condition would hold too
        // early.
        auto& killer = session.Game().MakeObject("Killer").AddComponent<DieWhen>();
        killer.when = c.when;
        // Fifteen seconds, against two songs of 4 s each: a week that went on after the death
        // would have time to set up the second song or store its total.
        session.Game().StepFrames(100 * 15);
        ASSERT_TRUE(killer.fired) << c.name << ": the death never came at that moment";
        Song* song = session.Song();
        ASSERT_NE(song, nullptr) << c.name;
        EXPECT_TRUE(song->isDead) << c.name;
        // The fixture story records the index of each song it is set up for, so a second entry
        // would mean the week had moved on.
        EXPECT_EQ(InstantStory::indices, (std::vector<int>{0})) << c.name << ": the next song was set up";
        EXPECT_EQ(song->curIndex, 0) << c.name;
        EXPECT_EQ(session.Engine().ActiveSceneIndex(), content::BuildIndex(content::SceneId::Song)) << c.name;
        EXPECT_TRUE(song->death.DeathPanel->ActiveSelf()) << c.name;
        EXPECT_FALSE(platform::Prefs::Shared().HasKey("weekTest0")) << c.name;
    }
}

TEST(SongFlow, TheComboLabelStartsFadingDuringARunOfQuickHits) {
    // Hits 200 ms apart: each scale-up (250 ms) outlives the next hit.
    SongSession session({OneSong({{true, {{2000, 0, 0}, {2200, 0, 0}, {2400, 0, 0}}}})}, 1000);
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());
    Song& song = *session.Song();
    session.PressAt(0, 2000);
    session.PressAt(0, 2200);
    // The second hit comes at 2200, before the first one's scale-up ends at 2250, and does not
    // stop the fade that follows it. At 2390 that fade has run for 140 ms.
    ASSERT_TRUE(session.RunUntilClock(2390));
    EXPECT_LT(song.hud.playerOneComboText->GetColor().a, 0.9f) << "the first hit's fade began at 2250";
    session.PressAt(0, 2400);
    EXPECT_FLOAT_EQ(song.hud.playerOneComboText->GetColor().a, 1.0f) << "a hit cancels the fade";
    EXPECT_EQ(song.hud.playerOneComboText->text, "003");
    // The last hit is at 2400 and its scale-up ends at 2650, which leaves 850 ms for the label to
    // fade out completely.
    ASSERT_TRUE(session.RunUntilClock(3500));
    EXPECT_FLOAT_EQ(song.hud.playerOneComboText->GetColor().a, 0.0f);
}

TEST(SongFlow, AResizeMidSongReLaysTheCamerasAtOnce) {
    for (const bool downscroll : {false, true}) {
        SongSession session({OneSong({{true, {{3000, 0, 0}}}})}, 100);
        menu::OptionsV2::SetDownscroll(downscroll);
        ASSERT_TRUE(session.StartFreePlay("Test_song"));
        ASSERT_TRUE(session.RunUntilMusic());
        Song& song = *session.Song();
        EXPECT_FLOAT_EQ(song.cameras.mainCamera->orthographicSize, 5.0f);
        session.Engine().SetScreenSize(1280, 960);  // 4:3
        session.Game().StepFrames(1);
        // 4:3 against 16:9 gives 0.75, so the main camera's size becomes 10 - 3.75 = 6.25 and the
        // UI camera's 7 - 2.625 = 4.375. A narrower screen gets a larger size. At 16:9 the ratio
        // is 1 and the main size is 5, as checked before and after.
        const float a = (1280.0f / 960.0f) / 1.7777778f;
        EXPECT_FLOAT_EQ(song.cameras.defaultGameZoom, 10 - 5 * a) << downscroll;
        EXPECT_FLOAT_EQ(song.cameras.mainCamera->orthographicSize, 10 - 5 * a) << downscroll;
        EXPECT_FLOAT_EQ(song.cameras.uiCamera->orthographicSize, 7 - 3.5f * a) << downscroll;
        // With the UI size at 4.375 this is 4 - 2.5 = 1.5, and downscroll adds 1.5 * 4.375 for
        // 8.0625. The camera's height depends on its size, so a resize has to move it as well as
        // scale it.
        const float c = 4 - 0.5714286f * (7 - 3.5f * a) + (downscroll ? 1.5f * (7 - 3.5f * a) : 0.0f);
        EXPECT_NEAR(song.cameras.uiCamera->transform().Position().y, c, 1e-4) << downscroll;
        song.PauseSong();  // the stage stands, the layout still follows
        session.Engine().SetScreenSize(1920, 1080);
        session.Game().StepFrames(1);
        EXPECT_FLOAT_EQ(song.cameras.mainCamera->orthographicSize, 5.0f) << "paused; downscroll " << downscroll;
    }
}

// A window resized mid-song to another shape shows the whole stage scaled to fit, with bars:
// every receptor, the health bar and the labels stay on screen, and the song plays on.
TEST(SongFlow, AWindowResizedMidSongKeepsTheWholeStageOnScreen) {
    SongSession session({OneSong({{true, {{3000, 0, 0}, {5000, 3, 0}}}})}, 100, 0.5, platform::media::Display::Window);
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());
    Song& song = *session.Song();
    struct Case {
        int width, height;
    };
    // One window is narrower than 16:9 and one is wider. 900x600 fits a stage about 506 high with
    // bars above and below; 1280x400 fits one about 711 wide with bars at the sides.
    for (const Case c : {Case{900, 600}, Case{1280, 400}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        SDL_SetWindowSize(session.Media().GetWindow()->Native(), c.width, c.height);
        session.Game().StepFrames(2);
        const platform::render::RectI screen = session.Media().ScreenRect();
        ASSERT_EQ(session.Media().Device().OutputSize(), (platform::render::SizeI{c.width, c.height}));
        // The stage is a whole number of pixels, so its shape can miss 16:9 slightly; the
        // tolerance takes up that rounding.
        EXPECT_NEAR(static_cast<float>(screen.w) / static_cast<float>(screen.h), 16.0f / 9.0f, 0.01f) << "the stage's shape";
        EXPECT_TRUE(screen.w == c.width || screen.h == c.height) << "as large as fits";
        // Positions are measured within the stage, not the window, so the limits below are the
        // stage's size and a bar does not count as room.
        const platform::render::SizeI size{screen.w, screen.h};
        for (const platform::Ref<platform::SpriteRenderer>& receptor : song.lanes.player1NoteSprites) {
            const platform::render::WorldBounds bounds = receptor->Bounds();
            const platform::Vector2 a = song.cameras.uiCamera->WorldToScreen({bounds.min.x, bounds.min.y, 0}, size);
            const platform::Vector2 b = song.cameras.uiCamera->WorldToScreen({bounds.max.x, bounds.max.y, 0}, size);
            // World and screen axes may run in opposite directions, so either corner can be the
            // smaller one; taking min and max makes the check hold both ways.
            EXPECT_GE(std::min(a.x, b.x), 0.0f);
            EXPECT_GE(std::min(a.y, b.y), 0.0f);
            EXPECT_LE(std::max(a.x, b.x), static_cast<float>(size.width));
            EXPECT_LE(std::max(a.y, b.y), static_cast<float>(size.height));
        }
        for (const platform::RectTransform* rect : {song.hud.healthBar.Get(), song.hud.playerOneScoringText->Rect(), song.hud.SongNameText->Rect()}) {
            const platform::render::RectF r = rect->ScreenRect();
            // Half a pixel of slack allows for rounding at an edge that lies right on the border.
            EXPECT_GE(r.x, -0.5f);
            EXPECT_GE(r.y, -0.5f);
            EXPECT_LE(r.Right(), static_cast<float>(size.width) + 0.5f);
            EXPECT_LE(r.Bottom(), static_cast<float>(size.height) + 0.5f);
        }
        // The frame has the stage inside the screen and black bars beside it or around it.
        const platform::render::DecodedImage frame = session.Media().Device().ReadPixels();
        const auto black = [&frame](int x, int y) {
            const auto p = frame.At(x, y);
            return p.r < 8 && p.g < 8 && p.b < 8;
        };
        // The stage fills the window in one direction, so the bars are either at the sides or
        // above and below. Each sample is taken in the middle of a bar, away from the stage's
        // edge.
        if (screen.x > 0) {
            EXPECT_TRUE(black(screen.x / 2, c.height / 2)) << "bar on the left";
            EXPECT_TRUE(black(screen.x + screen.w + screen.x / 2, c.height / 2)) << "bar on the right";
        } else {
            EXPECT_TRUE(black(c.width / 2, screen.y / 2)) << "bar above";
            EXPECT_TRUE(black(c.width / 2, screen.y + screen.h + screen.y / 2)) << "bar below";
        }
        // The opponent's red half of the health bar, drawn where its rectangle lies on the screen.
        const platform::render::RectF bar = song.hud.healthBar->ScreenRect();
        // The bar's rectangle is relative to the stage, and the stage's offset turns it into
        // window pixels. A fifth of the way along is well inside the left half, which is the
        // opponent's at the starting health.
        const auto red = frame.At(screen.x + static_cast<int>(bar.x + bar.w * 0.2f), screen.y + static_cast<int>(bar.y + bar.h / 2));
        EXPECT_TRUE(red.r > 200 && red.g < 60 && red.b < 60) << "the health bar drawn inside the screen";
    }
    ASSERT_TRUE(session.RunUntilClock(4990));
    // At 100 fps the tap is read close to 5000, well within the 33 ms of the best grade. The note
    // at 3000 went by unplayed, so the one Sick must be this one.
    session.Tap(3);
    EXPECT_EQ(song.GetTally().grades[0], 1) << "played on after the resizes";
}
