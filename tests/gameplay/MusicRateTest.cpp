// The music rate on the headless song scene: the chart clock runs at the rate with the music,
// grades stay in chart time (a press as late in chart time grades alike at every rate), and
// the offsets, which are real time, count for that much more chart time at a faster rate.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/SceneId.h"
#include "content/ScoreHistory.h"
#include "gameplay/NoteObject.h"
#include "gameplay/Song.h"
#include "menu/OptionsV2.h"
#include "menu/SettingsTable.h"
#include "platform/Clock.h"
#include "platform/Prefs.h"
#include "platform/audio/AudioSource.h"
#include "support/game/SongFixture.h"

using namespace testing_support;
using gameplay::NoteObject;
using gameplay::Song;

namespace {

// A frame rate at which the chart clock reaches every millisecond, so a press lands on its own.
int FramesPerSecondFor(double rate) { return static_cast<int>(std::lround(1000.0 * rate)); }

}  // namespace

TEST(MusicRate, BotPlayIsAllSickAndTheChartClockKeepsToTheMusicAtEveryRate) {
    const std::vector<std::array<double, 3>> notes = {{1000, 0, 0}, {1400, 1, 0}, {1800, 2, 0}, {2200, 3, 0},
                                                      {2600, 0, 300}, {3300, 1, 0}, {3500, 2, 0}};
    for (const double rate : {1.0, 0.5, 1.5, 2.0}) {
        SCOPED_TRACE("rate " + std::to_string(rate));
        SongSession session({OneSong({{true, notes}}, 6.0)}, 60);
        menu::ResetSettingsToDefaults();
        ASSERT_TRUE(menu::OptionsV2::SetOption("musicRate", std::to_string(rate)).Ok());
        menu::OptionsV2::SetBotPlay(true);
        ASSERT_TRUE(session.StartFreePlay("Test_song"));
        ASSERT_TRUE(session.RunUntilMusic());
        Song& song = *session.Song();
        EXPECT_FLOAT_EQ(song.settings.musicRate, static_cast<float>(rate));
        EXPECT_FLOAT_EQ(song.audio.musicSources->tempo, static_cast<float>(rate));
        EXPECT_FLOAT_EQ(song.audio.vocalSource->tempo, static_cast<float>(rate)) << "the vocals keep with the music";

        const double startSeconds = platform::CurrentClock().NowSeconds();
        const double startMs = static_cast<double>(session.ClockMs());
        ASSERT_TRUE(session.RunUntilClock(3000));
        const double realSeconds = platform::CurrentClock().NowSeconds() - startSeconds;
        EXPECT_NEAR((static_cast<double>(session.ClockMs()) - startMs) / 1000.0, realSeconds * rate, 1.0 / 60 * rate + 0.002);
        // The chart clock is the music's own position, wherever the rate has it.
        EXPECT_NEAR(song.audio.musicSources->Time() * 1000.0, static_cast<double>(session.ClockMs()), 1000.0 / 60 * rate + 1);
        EXPECT_NEAR(song.audio.vocalSource->Time(), song.audio.musicSources->Time(), 1.0 / 44100);

        ASSERT_TRUE(session.RunUntilClock(4200)) << session.ClockMs();
        EXPECT_EQ(song.GetTally().grades, (std::array<int, 4>{7, 0, 0, 0}));
        EXPECT_EQ(song.GetTally().misses, 0);
        ASSERT_TRUE(session.Game().RunUntil(
            [&] { return session.Engine().ActiveSceneIndex() == content::BuildIndex(content::SceneId::Menu); }, 100000))
            << "the song ends with its music";
        // Kept with its rate in the history; the chart's score key is the 1x score's alone.
        auto runs = content::ScoreHistory::Shared().Runs();
        ASSERT_TRUE(runs.Ok());
        ASSERT_EQ(runs.Value().size(), 1u);
        EXPECT_DOUBLE_EQ(runs.Value()[0].rate, rate);
        EXPECT_EQ(runs.Value()[0].grades, (std::array<int, 4>{7, 0, 0, 0}));
        EXPECT_EQ(platform::Prefs::Shared().HasKey("Test_song0"), rate == 1.0);
    }
    menu::ResetSettingsToDefaults();
}

TEST(MusicRate, APressAsLateInChartTimeGradesAlikeAtEveryRate) {
    struct Case {
        double rate;
        int offsetMs;
        int pressLateMs;  // the song clock at the press less the note's time
        int grade;        // Sick 0, Good 1, Bad 2, Shit 3
        float errorMs;
    };
    const Case cases[] = {
        {1.0, 0, 20, 0, 20},  {0.5, 0, 20, 0, 20},  {1.5, 0, 20, 0, 20}, {2.0, 0, 20, 0, 20},
        {1.0, 0, 60, 1, 60},  {0.5, 0, 60, 1, 60},  {2.0, 0, 60, 1, 60}, {2.0, 0, -60, 1, -60},
        // Heard 40 ms late in real time: 80 ms of chart time at 2x, 20 ms at 0.5x.
        {2.0, 40, 80, 0, 0},  {0.5, 40, 20, 0, 0},  {2.0, 40, 40, 1, -40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("rate " + std::to_string(c.rate) + ", offset " + std::to_string(c.offsetMs) + ", press " +
                     std::to_string(c.pressLateMs));
        SongSession session({OneSong({{true, {{2500, 1, 0}}}})}, FramesPerSecondFor(c.rate));
        menu::ResetSettingsToDefaults();
        ASSERT_TRUE(menu::OptionsV2::SetOption("musicRate", std::to_string(c.rate)).Ok());
        menu::OptionsV2::audioOffsetMs = c.offsetMs;
        ASSERT_TRUE(session.StartFreePlay("Test_song"));
        ASSERT_TRUE(session.RunUntilMusic());
        Song& song = *session.Song();
        float reported = 1e9f;
        song.onNoteResolved = [&](const NoteObject&, Song::Resolution, Song::Rating, float errorMs) { reported = errorMs; };
        session.PressAt(1, 2500 + c.pressLateMs);
        EXPECT_EQ(song.GetTally().grades[static_cast<std::size_t>(c.grade)], 1);
        EXPECT_NEAR(reported, c.errorMs, 1e-3);
    }
    menu::ResetSettingsToDefaults();
}
