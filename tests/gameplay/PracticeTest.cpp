// Practice on the manual clock: where it starts, its loop, seeking and restarting without a
// reload, that it cannot die, and that it keeps nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/LoadingTransition.h"
#include "content/SceneId.h"
#include "content/ScoreHistory.h"
#include "gameplay/NoteObject.h"
#include "gameplay/Song.h"
#include "menu/OptionsV2.h"
#include "platform/Prefs.h"
#include "platform/audio/AudioSource.h"
#include "support/game/SongFixture.h"

using namespace testing_support;
using content::PracticeRequest;
using gameplay::NoteObject;
using gameplay::Song;

namespace {

// bpm 150 (a beat is 400 ms): a tap each second from 2 s to 7 s, and a hold at 4.5 s whose three
// pieces reach past 4.8 s; the opponent answers at 2.5 s and 5.5 s.
FixtureSong PracticeSong() {
    return OneSong({{true, {{2000, 0, 0}, {3000, 1, 0}, {4000, 2, 0}, {4500, 3, 300}, {5000, 0, 0}, {6000, 1, 0}, {7000, 2, 0}}},
                    {false, {{2500, 0, 0}, {5500, 1, 0}}}},
                   9.0);
}

struct Resolved {
    float strumTime;
    bool player;
    bool piece;
    Song::Resolution resolution;
};

// Starts the fixture song in practice, with every resolved note written to `log`.
bool StartPractice(SongSession& session, PracticeRequest request, std::vector<Resolved>& log) {
    session.Transition()->practice = request;
    if (!session.StartFreePlay("Test_song")) return false;
    session.Song()->onNoteResolved = [&log](const NoteObject& note, Song::Resolution resolution, Song::Rating, float) {
        log.push_back({note.strumTime, note.mustHit, note.susNote, resolution});
    };
    return session.RunUntilMusic();
}

std::vector<float> PlayerHeadsHit(const std::vector<Resolved>& log) {
    std::vector<float> times;
    for (const Resolved& r : log)
        if (r.player && !r.piece && r.resolution == Song::Resolution::Graded) times.push_back(r.strumTime);
    return times;
}

std::vector<float> LiveTimes(const Song& song) {
    std::vector<float> times;
    for (const auto* side : {&song.player1NotesObjects, &song.player2NotesObjects})
        for (const NoteObject* note : AllNotes(*side)) times.push_back(note->strumTime);
    std::sort(times.begin(), times.end());
    return times;
}

bool BackInMenu(SongSession& session, int frames) {
    return session.Game().RunUntil(
        [&] { return session.Engine().ActiveSceneIndex() == content::BuildIndex(content::SceneId::Menu); }, frames);
}

// The headless music plays the frame after the per-frame updates that moved it.
constexpr double kOneFrameSeconds = 0.0011;

double MusicSeconds(const Song& song) { return song.audio.musicSources->Time(); }
double VoicesSeconds(const Song& song) { return song.audio.vocalSource->Time(); }

}  // namespace

TEST(Practice, StartsAfterItsLeadInPlaysOnlyTheNotesFromItsStartAndKeepsNothing) {
    SongSession session({PracticeSong()}, 1000);
    menu::OptionsV2::SetBotPlay(true);
    std::vector<Resolved> log;
    ASSERT_TRUE(StartPractice(session, PracticeRequest{4000, {}}, log));
    Song& song = *session.Song();
    // Music, voices and clock stand together at the lead-in's start in the frame the music starts.
    EXPECT_EQ(session.ClockMs(), 4000 - 2000);
    EXPECT_NEAR(MusicSeconds(song), 2.0, kOneFrameSeconds);
    EXPECT_DOUBLE_EQ(VoicesSeconds(song), MusicSeconds(song));
    EXPECT_TRUE(LiveTimes(song).empty() || LiveTimes(song).front() >= 4000) << "nothing before the start comes";

    ASSERT_TRUE(BackInMenu(session, 20000));
    EXPECT_EQ(PlayerHeadsHit(log), (std::vector<float>{4000, 4500, 5000, 6000, 7000}));
    for (const Resolved& r : log) EXPECT_GE(r.strumTime, 4000) << "no note before the start is played";
    const auto& finished = session.Transition()->finishedRun;
    ASSERT_TRUE(finished);
    EXPECT_TRUE(finished->practice) << "the results say practice";
    EXPECT_EQ(finished->grades[0], 5);
    EXPECT_FALSE(platform::Prefs::Shared().HasKey("Test_song0")) << "no score key";
    const auto runs = content::ScoreHistory::Shared().Runs();
    ASSERT_TRUE(runs.Ok());
    EXPECT_TRUE(runs.Value().empty()) << "no history";
}

TEST(Practice, TheLoopPlaysItsStretchAgainAtOnceWithoutAReload) {
    SongSession session({PracticeSong()}, 1000);
    menu::OptionsV2::SetBotPlay(true);
    std::vector<Resolved> log;
    ASSERT_TRUE(StartPractice(session, PracticeRequest{0, PracticeRequest::Loop{3000, 5000}}, log));
    Song& song = *session.Song();
    EXPECT_EQ(session.ClockMs(), 1000) << "a loop starts at its own start, after the lead-in";

    // The frame whose clock reaches the loop's end already reads the lead-in's start again.
    for (int loops = 1; loops <= 3; ++loops) {
        ASSERT_TRUE(session.Game().RunUntil([&] { return song.PracticeLoopsPlayed() == loops; }, 20000));
        EXPECT_EQ(session.ClockMs(), 1000) << "loop " << loops;
        EXPECT_NEAR(MusicSeconds(song), 1.0, kOneFrameSeconds) << "loop " << loops;
        EXPECT_DOUBLE_EQ(VoicesSeconds(song), MusicSeconds(song)) << "loop " << loops;
        for (const float t : LiveTimes(song)) EXPECT_TRUE(t >= 3000 && t < 5000) << t << ": only the loop's notes are out";
        EXPECT_EQ(song.playerOneStats.currentCombo, 0) << "a jump breaks the combo";
        EXPECT_EQ(session.Song(), &song);
        EXPECT_FALSE(session.Engine().PendingSceneIndex()) << "nothing is loaded";
        session.Game().StepFrames(1);
    }
    // Three times round: the notes from 3000 up to (not at) 5000, the hold with its pieces, and
    // the opponent's answer outside the loop never.
    const std::vector<float> once{3000, 4000, 4500};
    std::vector<float> thrice;
    for (int i = 0; i < 3; ++i) thrice.insert(thrice.end(), once.begin(), once.end());
    std::vector<float> hit = PlayerHeadsHit(log);
    std::sort(hit.begin(), hit.end());
    std::sort(thrice.begin(), thrice.end());
    EXPECT_EQ(hit, thrice);
    const auto pieces = std::count_if(log.begin(), log.end(), [](const Resolved& r) { return r.piece; });
    EXPECT_EQ(pieces, 3 * 3);
    for (const Resolved& r : log) EXPECT_TRUE(r.strumTime >= 3000 && r.strumTime < 5000) << r.strumTime;
    EXPECT_EQ(song.GetTally().misses, 0);
}

TEST(Practice, ASeekReopensTheNotesFromItsPointAndDropsAHoldStartedBeforeIt) {
    SongSession session({PracticeSong()}, 1000);
    std::vector<Resolved> log;
    ASSERT_TRUE(StartPractice(session, PracticeRequest{}, log));
    Song& song = *session.Song();
    session.PressAt(0, 2000);
    session.PressAt(1, 3000);
    session.PressAt(2, 4000);
    ASSERT_EQ(song.playerOneStats.currentCombo, 3);

    // Back to 3000: the two notes hit there come again, the combo is broken, the tally stays.
    song.SeekTo(2000, 3000);
    EXPECT_EQ(session.ClockMs(), 2000) << "at once";
    EXPECT_DOUBLE_EQ(MusicSeconds(song), 2.0) << "the music moves with it";
    EXPECT_EQ(song.playerOneStats.currentCombo, 0);
    EXPECT_EQ(song.GetTally().grades[0], 3);
    session.Game().StepFrames(1);
    EXPECT_NE(FindNote(song, 3000), nullptr);
    EXPECT_NE(FindNote(song, 4000), nullptr);
    EXPECT_EQ(FindNote(song, 2000), nullptr);
    EXPECT_EQ(FindNote(song, 2500, false), nullptr) << "the opponent's note before the point is gone too";
    session.PressAt(1, 3000);
    EXPECT_EQ(song.GetTally().grades[0], 4) << "a note played again is judged again";

    // Into the hold: its head is before the point, so neither it nor its pieces come back.
    song.SeekTo(4300, 4600);
    session.Game().StepFrames(1);
    for (const NoteObject* note : AllNotes(song.player1NotesObjects)) {
        EXPECT_GE(note->strumTime, 5000) << "the hold from 4500 is dropped whole";
    }
    ASSERT_TRUE(session.RunUntilClock(5300));
    EXPECT_EQ(song.GetTally().misses, 1) << "only the note at 5000 went by";
}

TEST(Practice, RestartIsInstantFromTheLoopWithFreshFiguresAndNothingIsLost) {
    SongSession session({PracticeSong()}, 1000);
    std::vector<Resolved> log;
    ASSERT_TRUE(StartPractice(session, PracticeRequest{2000, PracticeRequest::Loop{4000, 6500}}, log));
    Song& song = *session.Song();
    ASSERT_TRUE(session.RunUntilClock(3500));
    ASSERT_TRUE(song.SetPracticeLoop(PracticeRequest::Loop{3000, 6500}));
    session.PressAt(2, 4000);
    ASSERT_TRUE(session.RunUntilClock(4900));  // the hold goes by
    ASSERT_GT(song.GetTally().misses, 0);
    song.SetHealth(0);
    EXPECT_FALSE(song.isDead) << "practice cannot die";
    EXPECT_EQ(song.Health(), 0.0f) << "the bar stops at its floor";

    song.PauseSong();
    ASSERT_TRUE(session.Engine().IsPaused());
    song.RestartSong();
    EXPECT_FALSE(session.Engine().IsPaused());
    EXPECT_FALSE(song.hud.PauseScreen->ActiveSelf());
    EXPECT_FALSE(session.Engine().PendingSceneIndex()) << "nothing is loaded";
    EXPECT_EQ(session.ClockMs(), 1000) << "from the loop's start, after the lead-in";
    EXPECT_EQ(song.playerOneStats.currentScore, 0);
    EXPECT_EQ(song.GetTally().misses, 0);
    EXPECT_EQ(song.GetTally().grades[0], 0);
    EXPECT_EQ(song.Health(), 100.0f);
    EXPECT_EQ(song.Timing().count, 0);
    session.PressAt(1, 3000);
    EXPECT_EQ(song.GetTally().grades[0], 1);

    // A loop shorter than a beat, or backwards, is refused and the old one stays.
    EXPECT_FALSE(song.SetPracticeLoop(PracticeRequest::Loop{5000, 5200}));
    EXPECT_FALSE(song.SetPracticeLoop(PracticeRequest::Loop{5000, 4000}));
    ASSERT_TRUE(song.practice->loop);
    EXPECT_EQ(song.practice->loop->startMs, 3000);
}

TEST(Practice, NoMissEndsAPracticeRunEvenInSuddenDeath) {
    SongSession session({PracticeSong()}, 1000);
    ASSERT_TRUE(menu::OptionsV2::SetOptionByName("failMode", "suddendeath"));
    std::vector<Resolved> log;
    ASSERT_TRUE(StartPractice(session, PracticeRequest{}, log));
    ASSERT_TRUE(session.RunUntilClock(3500));
    EXPECT_GE(session.Song()->GetTally().misses, 2);
    EXPECT_FALSE(session.Song()->isDead);
}

TEST(Practice, AtAnyRateTheLoopKeepsMusicAndChartTogether) {
    for (const char* rate : {"0.5", "1.5", "2"}) {
        SongSession session({PracticeSong()}, 1000);
        menu::OptionsV2::SetBotPlay(true);
        ASSERT_TRUE(menu::OptionsV2::SetOptionByName("musicRate", rate)) << rate;
        ASSERT_TRUE(menu::OptionsV2::SetOptionByName("audioOffset", "40")) << rate;
        std::vector<Resolved> log;
        ASSERT_TRUE(StartPractice(session, PracticeRequest{0, PracticeRequest::Loop{3000, 5000}}, log)) << rate;
        Song& song = *session.Song();
        const double r = song.MusicRate();
        ASSERT_EQ(r, std::stod(rate));
        // The music stands where the chart does, the offset (40 ms of real time) ahead of it.
        auto musicMatchesChart = [&](const char* when) {
            EXPECT_NEAR(MusicSeconds(song) * 1000, song.ChartClockMs() + 40 * r, 1.1 * r) << rate << ", " << when;
            EXPECT_DOUBLE_EQ(VoicesSeconds(song), MusicSeconds(song)) << rate << ", " << when;
        };
        EXPECT_NEAR(song.ChartClockMs(), 1000, 1) << rate;
        musicMatchesChart("at the start");
        ASSERT_TRUE(session.Game().RunUntil([&] { return song.PracticeLoopsPlayed() == 2; }, 40000)) << rate;
        EXPECT_NEAR(song.ChartClockMs(), 1000, 1) << rate;
        musicMatchesChart("round the loop");
        EXPECT_EQ(PlayerHeadsHit(log).size(), 2u * 3u) << rate << ": every note of the loop, each time round";
        EXPECT_EQ(song.GetTally().misses, 0) << rate;
    }
}
