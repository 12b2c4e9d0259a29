// The audio offset on the headless song scene: notes are drawn and judged that many ms later
// than the chart says, bot play stays on time, and the history row keeps the offset.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/SceneId.h"
#include "content/ScoreHistory.h"
#include "gameplay/NoteObject.h"
#include "gameplay/Player.h"
#include "gameplay/Song.h"
#include "menu/OptionsV2.h"
#include "support/game/SongFixture.h"

using namespace testing_support;
using gameplay::NoteObject;
using gameplay::Song;

namespace {

}  // namespace

TEST(AudioOffset, APressAsLateAsTheOffsetIsOnTime) {
    struct Case {
        int offsetMs;
        int pressLateMs;  // press time minus the chart's note time
        int grade;        // Sick 0, Good 1, Bad 2, Shit 3
        float errorMs;    // as reported, positive late
    };
    const Case cases[] = {
        {40, 40, 0, 0},      // heard 40 ms late, pressed 40 ms late: on time
        {40, 0, 1, -40},     // pressed on the chart's time: 40 ms early for what was heard
        {0, 40, 1, 40},      // the same press without the offset is late
        {-60, -60, 0, 0},    // heard early
        {300, 300, 0, 0},    // the far end of the range
        {300, 150, 2, -150},  // 150 ms early: Bad
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("offset " + std::to_string(c.offsetMs) + ", press " + std::to_string(c.pressLateMs));
        SongSession session({OneSong({{true, {{2500, 1, 0}}}})}, 1000);
        menu::OptionsV2::audioOffsetMs = c.offsetMs;
        ASSERT_TRUE(session.StartFreePlay("Test_song"));
        ASSERT_TRUE(session.RunUntilMusic());
        Song& song = *session.Song();
        EXPECT_EQ(song.settings.audioOffsetMs, c.offsetMs);
        float reported = 1e9f;
        song.onNoteResolved = [&](const NoteObject&, Song::Resolution, Song::Rating, float errorMs) { reported = errorMs; };
        session.PressAt(1, 2500 + c.pressLateMs);
        EXPECT_EQ(song.GetTally().grades[static_cast<std::size_t>(c.grade)], 1);
        EXPECT_FLOAT_EQ(reported, c.errorMs);
        EXPECT_EQ(FindNote(song, 2500), nullptr);
    }
}

TEST(AudioOffset, NotesReachTheReceptorsAndAreMissedThatMuchLater) {
    for (const int offset : {0, 40, -120}) {
        SCOPED_TRACE("offset " + std::to_string(offset));
        SongSession session({OneSong({{true, {{3000, 2, 0}}}})}, 1000);
        menu::OptionsV2::audioOffsetMs = offset;
        ASSERT_TRUE(session.StartFreePlay("Test_song"));
        ASSERT_TRUE(session.RunUntilMusic());
        Song& song = *session.Song();
        const float receptorY = song.lanes.player1NoteSprites[2]->transform().Position().y;
        for (const long long at : {2000LL, 2850LL, 3000LL + offset}) {
            ASSERT_TRUE(session.RunUntilClock(at - 1));
            session.Game().StepFrames(1);
            ASSERT_EQ(session.ClockMs(), at);
            const NoteObject* note = FindNote(song, 3000);
            ASSERT_NE(note, nullptr) << at;
            const float expected = receptorY + static_cast<float>(at - offset - 3000) * 0.009f;
            EXPECT_NEAR(note->transform().Position().y, expected, 1e-3) << "at " << at;
        }
        // Drawn on the receptor at 3000 + offset: the note sits there exactly.
        EXPECT_NEAR(FindNote(song, 3000)->transform().Position().y, receptorY, 1e-4);

        // Missed once more than 250 ms late for what was heard.
        ASSERT_TRUE(session.RunUntilClock(3000 + offset + 250));
        EXPECT_EQ(song.GetTally().misses, 0);
        session.Game().StepFrames(1);
        EXPECT_EQ(song.GetTally().misses, 1);
    }
}

// The visual offset moves only where notes are drawn: ahead by that much for a display that
// shows the picture late; the press that was on time stays on time and misses come as before.
TEST(VisualOffset, NotesAreDrawnAheadAndJudgedAsBefore) {
    for (const int visual : {0, 60, -40}) {
        SCOPED_TRACE("visual offset " + std::to_string(visual));
        SongSession session({OneSong({{true, {{3000, 2, 0}, {3500, 1, 0}}}})}, 1000);
        menu::OptionsV2::visualOffsetMs = visual;
        ASSERT_TRUE(session.StartFreePlay("Test_song"));
        ASSERT_TRUE(session.RunUntilMusic());
        Song& song = *session.Song();
        EXPECT_EQ(song.settings.visualOffsetMs, visual);
        const float receptorY = song.lanes.player1NoteSprites[2]->transform().Position().y;
        for (const long long at : {2000LL, 2900LL, std::min(3000LL - visual, 3005LL)}) {
            ASSERT_TRUE(session.RunUntilClock(at));
            const NoteObject* note = FindNote(song, 3000);
            ASSERT_NE(note, nullptr) << at;
            const float expected = receptorY + static_cast<float>(at + visual - 3000) * 0.009f;
            EXPECT_NEAR(note->transform().Position().y, expected, 1e-3) << "at " << at;
        }
        float reported = 1e9f;
        song.onNoteResolved = [&](const NoteObject&, Song::Resolution, Song::Rating, float errorMs) { reported = errorMs; };
        session.PressAt(2, 3010);
        EXPECT_FLOAT_EQ(reported, 10.0f) << "judged on the chart clock, not where it was drawn";
        ASSERT_TRUE(session.RunUntilClock(3500 + 250));
        EXPECT_EQ(song.GetTally().misses, 0);
        session.Game().StepFrames(1);
        EXPECT_EQ(song.GetTally().misses, 1) << "missed at 250 ms late whatever the drawing";
    }
}

TEST(AudioOffset, BotPlayStaysAllSickAndTheRunKeepsItsOffset) {
    for (const int offset : {300, -300}) {
        SCOPED_TRACE("offset " + std::to_string(offset));
        SongSession session({OneSong({{true, {{1000, 0, 0}, {1500, 1, 0}, {2000, 2, 0}, {2300, 3, 0}}},
                                      {false, {{2600, 0, 0}}}},
                                     4.0)},
                            60);
        menu::OptionsV2::audioOffsetMs = offset;
        menu::OptionsV2::SetBotPlay(true);
        ASSERT_TRUE(session.StartFreePlay("Test_song"));
        ASSERT_TRUE(session.RunUntilMusic());
        Song& song = *session.Song();
        std::vector<float> hitAt;  // song clock less the chart time of each opponent hit
        song.onNoteResolved = [&](const NoteObject& note, Song::Resolution resolution, Song::Rating, float) {
            if (resolution == Song::Resolution::Hit)
                hitAt.push_back(static_cast<float>(song.stopwatch.ElapsedMilliseconds()) - note.strumTime);
        };
        ASSERT_TRUE(session.Game().RunUntil([&] { return session.Engine().ActiveSceneIndex() == content::BuildIndex(content::SceneId::Menu); }, 10000));
        ASSERT_EQ(hitAt.size(), 1u);
        EXPECT_GT(hitAt[0], static_cast<float>(offset)) << "the opponent sings when its note is heard";
        EXPECT_LE(hitAt[0], static_cast<float>(offset) + 17.0f);

        auto runs = content::ScoreHistory::Shared().Runs();
        ASSERT_TRUE(runs.Ok());
        ASSERT_EQ(runs.Value().size(), 1u);
        const content::ScoreRun& run = runs.Value()[0];
        EXPECT_EQ(run.grades, (std::array<int, 4>{4, 0, 0, 0}));
        EXPECT_EQ(run.misses, 0);
        EXPECT_TRUE(run.bot);
        EXPECT_EQ(run.offsetMs, offset);
    }
}
