// Scroll speed on the headless song scene: at every speed, upscroll and downscroll, a note comes
// in from beyond the lane's edge and reaches its receptor on its time; a constant travel time
// is the same on charts of any tempo and speed; the chart's speed keeps its old spawn.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gameplay/NoteObject.h"
#include "gameplay/NoteTravel.h"
#include "gameplay/Song.h"
#include "menu/OptionsV2.h"
#include "platform/world/Camera.h"
#include "support/game/SongFixture.h"

using namespace testing_support;
using gameplay::NoteObject;
using gameplay::NoteTravel;
using gameplay::Song;

namespace {

// The far edge of the lane the notes come in from, in world height: the bottom of the view, or
// its top with downscroll. The beat's zoom bop is left out: it only ever narrows the view.
float LaneEdgeY(const Song& song) {
    const float viewY = song.cameras.uiCamera->transform().Position().y;
    return song.settings.downscroll ? viewY + song.cameras._defaultZoom : viewY - song.cameras._defaultZoom;
}

// How far the note's sprite is beyond the edge (negative: some of it shows).
float BeyondEdge(const Song& song, const NoteObject& note) {
    const auto bounds = note._sprite->Bounds();
    return song.settings.downscroll ? bounds.min.y - LaneEdgeY(song) : LaneEdgeY(song) - bounds.max.y;
}

float ReceptorY(const Song& song) { return song.lanes.player1NoteSprites[1]->transform().Position().y; }

}  // namespace

TEST(NoteTravel, SpeedScaleAndSpawnLeadFollowTheSetting) {
    using menu::ScrollSpeed;
    const ScrollSpeed chart{};
    const struct {
        const char* what;
        ScrollSpeed speed;
        std::int64_t chartSpeed;
        float laneLength, drawAheadMs;
        double rate;
        float scale, leadMs;
    } cases[] = {
        {"the chart's speed spawns as it always did", chart, 2, 6, 0, 1, 1, 2000},
        {"a slow chart on a tall screen spawns earlier", chart, 1, 12, 0, 1, 1, 13 / 0.0045f},
        {"a quarter of the chart's speed", {ScrollSpeed::Kind::Multiple, 0.25, 0}, 1, 5.95f, 0, 1, 0.25f, 6.95f / 0.001125f},
        {"five times the chart's speed", {ScrollSpeed::Kind::Multiple, 5, 0}, 2, 5.95f, 0, 1, 5, 2000},
        {"drawn ahead by the visual offset", {ScrollSpeed::Kind::Multiple, 0.25, 0}, 1, 5.95f, 120, 1, 0.25f, 6.95f / 0.001125f + 120},
        {"c3000 on speed 1", {ScrollSpeed::Kind::Constant, 1, 3000}, 1, 6, 0, 1, 6 / 3000.0f / 0.0045f, 7 / (6 / 3000.0f)},
        {"c500 on speed 7", {ScrollSpeed::Kind::Constant, 1, 500}, 7, 6, 0, 1, 6 / 500.0f / (7 * 0.0045f), 2000},
        {"c2000 at rate 1.5 travels 3000 chart ms", {ScrollSpeed::Kind::Constant, 1, 2000}, 2, 6, 0, 1.5, 6 / 3000.0f / 0.009f,
         7 / (6 / 3000.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const NoteTravel travel = gameplay::ComputeNoteTravel(c.speed, c.chartSpeed, c.laneLength, c.drawAheadMs, c.rate);
        EXPECT_NEAR(travel.scale, c.scale, 1e-5f);
        EXPECT_NEAR(travel.spawnLeadMs, c.leadMs, 0.05f);
    }
}

TEST(ScrollSpeed, NotesComeInFromBeyondTheEdgeAndMeetTheirReceptorOnTime) {
    constexpr float kNoteMs = 9000;
    for (const bool downscroll : {false, true}) {
        for (const char* speed : {"chart", "x0.25", "x1.5", "x5", "c200", "c3000"}) {
            SCOPED_TRACE(std::string(speed) + (downscroll ? ", downscroll" : ", upscroll"));
            SongSession session({OneSong({{true, {{kNoteMs, 1, 0}}}}, 12.0)}, 240);
            menu::OptionsV2::SetDownscroll(downscroll);
            ASSERT_TRUE(menu::OptionsV2::SetOption("scrollSpeed", speed).Ok());
            ASSERT_TRUE(session.StartFreePlay("Test_song"));
            ASSERT_TRUE(session.RunUntilMusic());
            Song& song = *session.Song();
            ASSERT_TRUE(session.Game().RunUntil([&] { return FindNote(song, kNoteMs) != nullptr; }, 100000));
            session.Game().StepFrames(1);  // placed by its own frame
            const NoteObject* note = FindNote(song, kNoteMs);
            ASSERT_NE(note, nullptr);
            EXPECT_GT(BeyondEdge(song, *note), 0.0f) << "spawned at " << session.ClockMs() << " ms";

            ASSERT_TRUE(session.RunUntilClock(static_cast<long long>(kNoteMs) - 40));
            EXPECT_LT(BeyondEdge(song, *note), 0.0f) << "in view before its time";
            // Where it is now says when it meets the receptor: on its own time.
            const float perMs = 0.009f * song.noteTravel.scale;
            const float distance = std::abs(note->transform().Position().y - ReceptorY(song));
            EXPECT_NEAR(static_cast<float>(session.ClockMs()) + distance / perMs, kNoteMs, 1.0f);
        }
    }
    menu::ResetSettingsToDefaults();
}

// The travel from the edge to the receptor, timed on the song clock: the note's last frame
// beyond the edge to its time.
TEST(ScrollSpeed, AConstantTravelTimeIsTheSameOnEveryChart) {
    const struct {
        int bpm, speed;
    } charts[] = {{100, 1}, {150, 2}, {220, 6}};
    for (const char* constant : {"c500", "c1800"}) {
        const int travelMs = std::stoi(constant + 1);
        for (const bool downscroll : {false, true}) {
            for (const auto& chart : charts) {
                SCOPED_TRACE(std::string(constant) + " on bpm " + std::to_string(chart.bpm) + " speed " +
                             std::to_string(chart.speed) + (downscroll ? ", downscroll" : ""));
                FixtureSong fixture = OneSong({});
                fixture.charts = {MakeChart(chart.bpm, chart.speed, {{true, {{6000, 2, 0}}}})};
                SongSession session({fixture}, 1000);
                menu::OptionsV2::SetDownscroll(downscroll);
                ASSERT_TRUE(menu::OptionsV2::SetOption("scrollSpeed", constant).Ok());
                ASSERT_TRUE(session.StartFreePlay("Test_song"));
                ASSERT_TRUE(session.RunUntilMusic());
                Song& song = *session.Song();
                long long lastBeyond = -1;
                bool placed = false;  // a note is placed by its first frame, after the one it is spawned in
                const auto centreBeyond = [&] {
                    const NoteObject* note = FindNote(song, 6000);
                    if (!note || !placed) {
                        placed = note != nullptr;
                        return true;
                    }
                    const float y = note->transform().Position().y;
                    return downscroll ? y > LaneEdgeY(song) : y < LaneEdgeY(song);
                };
                ASSERT_TRUE(session.Game().RunUntil(
                    [&] {
                        if (!centreBeyond()) return true;
                        lastBeyond = session.ClockMs();
                        return false;
                    },
                    100000));
                EXPECT_NEAR(static_cast<double>(6000 - lastBeyond), travelMs, 2.0);
            }
        }
    }
    menu::ResetSettingsToDefaults();
}

// A constant travel time is real time: at a music rate the chart's clock covers that many
// times as much on the way, and the frames (real milliseconds at 1000 fps) stay the same.
TEST(ScrollSpeed, AConstantTravelTimeStaysRealTimeAtAnyMusicRate) {
    for (const float rate : {0.5f, 1.5f, 2.0f}) {
        SCOPED_TRACE("rate " + std::to_string(rate));
        SongSession session({OneSong({{true, {{6000, 2, 0}}}}, 12.0)}, 1000);
        ASSERT_TRUE(menu::OptionsV2::SetOption("scrollSpeed", "c600").Ok());
        menu::OptionsV2::musicRate = rate;
        ASSERT_TRUE(session.StartFreePlay("Test_song"));
        ASSERT_TRUE(session.RunUntilMusic());
        Song& song = *session.Song();
        ASSERT_FLOAT_EQ(song.settings.musicRate, rate);
        bool placed = false;
        ASSERT_TRUE(session.Game().RunUntil(
            [&] {
                const NoteObject* note = FindNote(song, 6000);
                if (!note || !placed) {
                    placed = note != nullptr;
                    return false;
                }
                return note->transform().Position().y >= LaneEdgeY(song);
            },
            100000));
        const long long enteredAt = session.ClockMs();
        int frames = 0;
        ASSERT_TRUE(session.Game().RunUntil(
            [&] {
                ++frames;
                return session.ClockMs() >= 6000;
            },
            100000));
        EXPECT_NEAR(static_cast<double>(6000 - enteredAt), 600.0 * rate, 3.0 * rate) << "chart ms on the way";
        EXPECT_NEAR(frames, 600, 3) << "real ms on the way";
    }
    menu::ResetSettingsToDefaults();
}

// The default keeps the chart's own speed: a chart of speed 2 moves 0.009 units per ms and
// spawns 2000 ms ahead, and a multiple moves that many times as fast.
TEST(ScrollSpeed, TheChartsSpeedAndItsMultiples) {
    for (const auto& [speed, perMs] : {std::pair{"chart", 0.009f}, std::pair{"x2", 0.018f}, std::pair{"x0.5", 0.0045f}}) {
        SCOPED_TRACE(speed);
        SongSession session({OneSong({{true, {{5000, 0, 0}}}})}, 1000);
        ASSERT_TRUE(menu::OptionsV2::SetOption("scrollSpeed", speed).Ok());
        ASSERT_TRUE(session.StartFreePlay("Test_song"));
        ASSERT_TRUE(session.RunUntilMusic());
        Song& song = *session.Song();
        if (std::string(speed) == "chart") {
            EXPECT_EQ(song.noteTravel, NoteTravel{});
        }
        ASSERT_TRUE(session.RunUntilClock(4200));
        const NoteObject* note = FindNote(song, 5000);
        ASSERT_NE(note, nullptr);
        EXPECT_NEAR(note->transform().Position().y, ReceptorY(song) - 800 * perMs, 1e-3);
    }
    menu::ResetSettingsToDefaults();
}
