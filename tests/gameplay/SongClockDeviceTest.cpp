// The song clock on a sound device whose clock is not the game's: it runs fast or slow, or its
// speaker stalls. The chart must stay on the music the player hears, the song must end with its
// music with every note judged, and the beats must fall on the music's beats.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "gameplay/NoteObject.h"
#include "gameplay/Song.h"
#include "menu/OptionsV2.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "support/SimulatedAudioDevice.h"
#include "support/game/SongFixture.h"

using namespace testing_support;
using gameplay::Song;

namespace {

constexpr double kFrameSeconds = 1.0 / 60;
constexpr double kBeatMs = 400;  // bpm 150

// Music that the device's output shows: every frame above silence, so the simulated speaker
// knows which frame of it plays when.
std::shared_ptr<const platform::audio::AudioClip> AudibleMusic(double seconds) {
    auto clip = std::make_shared<platform::audio::AudioClip>();
    clip->name = "audible";
    clip->channels = 1;
    clip->samples.assign(static_cast<std::size_t>(seconds * 44100), 1000);
    return clip;
}

// A five-minute song: a note every 700 ms from 2 s on, alternating sides, the last 1.5 s before
// the music's end.
FixtureSong FiveMinuteSong(int* noteCount) {
    std::vector<ChartSection> sections;
    *noteCount = 0;
    for (int i = 0; i < 40; ++i) {
        ChartSection section{i % 2 == 0, {}};
        for (int j = 0; j < 11; ++j) {
            const double t = 2000 + 700.0 * (i * 11 + j);
            if (t > 298500) break;
            section.notes.push_back({t, static_cast<double>(j % 8), 0});
            ++*noteCount;
        }
        sections.push_back(section);
    }
    return OneSong(sections, 300.0);
}

struct DeviceCase {
    std::string name;
    double rate;
    double stallAtSeconds;  // engine time; 0 for none
};

class SongClockOnDevice : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(SongClockOnDevice, ChartFollowsTheMusicHeardAndTheSongEndsWithItsMusic) {
    const DeviceCase& c = GetParam();
    SimulatedAudioDevice device(c.rate);
    if (c.stallAtSeconds > 0) device.AddStall(c.stallAtSeconds, 0.3);
    int notes = 0;
    SongSession session({FiveMinuteSong(&notes)}, 60);
    session.Media().Audio().OpenOn(device);
    menu::OptionsV2::SetBotPlay(true);
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    Song* song = session.Song();
    song->audio.musicClip = AudibleMusic(300.0);
    int resolved = 0;
    song->onNoteResolved = [&](const gameplay::NoteObject&, Song::Resolution, Song::Rating, float) { ++resolved; };
    ASSERT_TRUE(session.RunUntilMusic());
    EXPECT_NE(session.Game().LogText().find("Song clock: follows the music at the audio device (driver simulated"),
              std::string::npos);

    double worstMs = 0, worstPastMs = 0, worstAfterStallMs = 0, worstLateBeatMs = 0;
    double lastClockMs = 0;
    int frames = 0;
    bool afterStallChecked = false;
    while ((song = session.Song()) && frames < 400 * 60) {
        const double now = session.Engine().GetClock().NowSeconds();
        const double heard = device.HeardMs(now);
        const double clock = song->ChartClockMs();
        lastClockMs = clock;
        const bool nearStall = c.stallAtSeconds > 0 && now >= c.stallAtSeconds && now < c.stallAtSeconds + 1.3;
        if (heard > 50 && !nearStall) {
            worstMs = std::max(worstMs, std::abs(clock - heard));
            // The instant of a press a few ms into the past, as the input hands it over.
            const double past = now - 0.007;
            worstPastMs = std::max(worstPastMs, std::abs(song->ChartClockMsAt(past) - device.HeardMs(past)));
            // The beat raised is the music's, at most one frame late.
            const int heardBeat = static_cast<int>(std::floor(heard / kBeatMs));
            const int frameAgoBeat = static_cast<int>(std::floor(device.HeardMs(now - kFrameSeconds - 0.002) / kBeatMs));
            if (song->currentBeat > heardBeat + 1 || song->currentBeat < frameAgoBeat) {
                worstLateBeatMs = std::max(worstLateBeatMs, std::abs(song->currentBeat * kBeatMs - heard));
            }
        }
        if (c.stallAtSeconds > 0 && now >= c.stallAtSeconds + 0.3 && now < c.stallAtSeconds + 1.3) {
            // The speaker plays again: at once within the jump bound, within 2 ms a second on.
            worstAfterStallMs = std::max(worstAfterStallMs, std::abs(clock - heard));
            if (now >= c.stallAtSeconds + 1.3 - kFrameSeconds) {
                EXPECT_LE(std::abs(clock - heard), 2.0) << "a second after the stall";
                afterStallChecked = true;
            }
        }
        session.Game().StepFrames(1);
        ++frames;
    }
    EXPECT_EQ(song, nullptr) << "the song did not end";
    EXPECT_LE(worstMs, 2.0);
    EXPECT_LE(worstPastMs, 2.0);
    EXPECT_EQ(worstLateBeatMs, 0.0) << "a beat off the music by " << worstLateBeatMs << " ms";
    if (c.stallAtSeconds > 0) {
        EXPECT_TRUE(afterStallChecked);
        EXPECT_LE(worstAfterStallMs, 33.0 + 1.0);
    }
    // It ended when at most half a second of the music was left to hear, every note judged.
    EXPECT_EQ(resolved, notes);
    EXPECT_GT(lastClockMs, 300000 - 500 - 40);
    EXPECT_LT(lastClockMs, 300000 - 500 + 1000 * kFrameSeconds);
}

INSTANTIATE_TEST_SUITE_P(Devices, SongClockOnDevice,
                         ::testing::Values(DeviceCase{"TwoPercentFast", 1.02, 0}, DeviceCase{"TwoPercentSlow", 0.98, 0},
                                           DeviceCase{"StallsFor300MsMidSong", 1.0, 150.0}),
                         [](const ::testing::TestParamInfo<DeviceCase>& info) { return info.param.name; });

TEST(SongClockOnDevice, APauseHoldsTheClockAndItRunsOnWithoutAJumpThenDeathZeroesIt) {
    SimulatedAudioDevice device(1.0);
    SongSession session({OneSong({{true, {{9000, 0, 0}}}}, 20.0)}, 60);
    session.Media().Audio().OpenOn(device);
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    Song& song = *session.Song();
    song.audio.musicClip = AudibleMusic(20.0);
    ASSERT_TRUE(session.RunUntilMusic());
    ASSERT_TRUE(session.RunUntilClock(2000));
    session.PressEscape();
    session.Game().StepFrames(1);
    ASSERT_TRUE(song.hud.PauseScreen->ActiveSelf());
    const double pausedAt = song.ChartClockMs();
    session.Game().StepFrames(120);
    EXPECT_DOUBLE_EQ(song.ChartClockMs(), pausedAt) << "stands while paused";
    session.PressEscape();
    double last = song.ChartClockMs();
    double worstStep = 0, worstAfterMs = 0;
    for (int frame = 0; frame < 120; ++frame) {
        session.Game().StepFrames(1);
        const double now = song.ChartClockMs();
        worstStep = std::max(worstStep, std::abs(now - last - 1000 * kFrameSeconds));
        last = now;
        if (frame >= 60) {
            worstAfterMs = std::max(worstAfterMs, std::abs(now - device.HeardMs(session.Engine().GetClock().NowSeconds())));
        }
    }
    // The frame that resumes moves the clock by up to a frame plus what the device had queued.
    EXPECT_LE(worstStep, 1000 * kFrameSeconds + 12) << "a jump at the resumption";
    EXPECT_LE(worstAfterMs, 2.0) << "back on the music a second after";
    EXPECT_EQ(song.stopwatch.Playback().Snaps(), 0);

    song.OnDeath();
    session.Game().StepFrames(200);
    EXPECT_EQ(song.ChartClockMs(), 0.0f) << "death sets the clock to zero for good";
}

TEST(SongClockOnDevice, ASeekMovesTheClockWithTheMusicHeardAndNoEarlierReportPullsItBack) {
    SimulatedAudioDevice device(1.0);
    SongSession session({OneSong({{true, {{9000, 0, 0}}}}, 20.0)}, 60);
    session.Media().Audio().OpenOn(device);
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    Song& song = *session.Song();
    song.audio.musicClip = AudibleMusic(20.0);
    ASSERT_TRUE(session.RunUntilMusic());
    ASSERT_TRUE(session.RunUntilClock(5000));
    ASSERT_EQ(song.stopwatch.GetSource(), gameplay::SongClock::Source::AudioDevice);

    // Back to 1 s: from there the clock runs on with what the speaker plays of the music. The
    // sound mixed before the seek (this frame's and the device's buffer) is heard first, so
    // the clock stands behind the sound heard since the seek by that much, and by no more.
    const double seekedAt = session.Engine().GetClock().NowSeconds();
    const double heardAtSeek = device.HeardMs(seekedAt);
    song.SeekTo(1000, 1000);
    EXPECT_DOUBLE_EQ(song.ChartClockMs(), 1000.0) << "at once";
    double last = 1000, worstStep = 0, lowest = 1e9, highest = -1e9, highestClock = 0;
    for (int frame = 0; frame < 120; ++frame) {
        session.Game().StepFrames(1);
        const double now = session.Engine().GetClock().NowSeconds();
        const double clock = song.ChartClockMs();
        highestClock = std::max(highestClock, clock);
        worstStep = std::max(worstStep, std::abs(clock - last - 1000 * kFrameSeconds));
        last = clock;
        if (frame < 60) continue;
        const double behind = 1000 + device.HeardMs(now) - heardAtSeek - clock;
        lowest = std::min(lowest, behind);
        highest = std::max(highest, behind);
    }
    EXPECT_GE(lowest, 0.0);
    EXPECT_LE(highest, 1000 * kFrameSeconds + 12) << "behind the sound by what was queued";
    EXPECT_LE(highest - lowest, 2.0) << "and steadily: on the music";
    EXPECT_LE(worstStep, 1000 * kFrameSeconds + 12) << "no jump after the seek";
    EXPECT_LT(highestClock, 1000 + 2000 + 50) << "never back where it was";
}

}  // namespace
