// Presses are judged at the time they arrived, in the frame that reads them: the grade and error
// of a press do not depend on the frame rate, nor on whether a key, a pad button or an on-screen
// button made it; bot play is on each note's own time.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "gameplay/NoteObject.h"
#include "gameplay/Song.h"
#include "menu/OptionsV2.h"
#include "platform/ui/RectTransform.h"
#include "support/game/SongFixture.h"

using namespace testing_support;
using gameplay::NoteObject;
using gameplay::Song;
using platform::render::InputEvent;
using platform::render::InputEventType;

namespace {

constexpr int kNoteMs = 2000;  // one note, in the down lane (1)

struct Judged {
    int grade = -1;  // Sick 0, Good 1, Bad 2, Shit 3
    float errorMs = 1e9f;
};

enum class Source { Key, Pad, OnScreen };

// The down lane pressed, by `source`, at the instant the song clock read `atMs`: delivered in
// the first frame after it, stamped with its own time as the window's pump stamps it.
InputEvent DownPress(Source source, SongSession& session, double atSeconds) {
    InputEvent event;
    switch (source) {
        case Source::Key: event = platform::render::KeyEvent(InputEventType::KeyDown, platform::render::Key::S); break;
        case Source::Pad: event = platform::render::PadEvent(InputEventType::PadButtonDown, platform::render::PadButton::A); break;
        case Source::OnScreen: {
            const auto r = session.Song()->controls.DownUI->ScreenRect();
            event = platform::render::PointerEvent(InputEventType::PointerDown, 1, {r.x + r.w / 2, r.y + r.h / 2});
            break;
        }
    }
    event.timeSeconds = atSeconds;
    return event;
}

InputEvent Release(const InputEvent& press) {
    InputEvent up = press;
    up.type = press.type == InputEventType::KeyDown   ? InputEventType::KeyUp
              : press.type == InputEventType::PadButtonDown ? InputEventType::PadButtonUp
                                                            : InputEventType::PointerUp;
    return up;
}

Judged PressAt(int fps, Source source, int pressLateMs) {
    SongSession session({OneSong({{true, {{kNoteMs, 1, 0}}}})}, fps);
    if (source == Source::OnScreen) {
        EXPECT_TRUE(menu::OptionsV2::SetOption("onScreenControls", "1").Ok());
    }
    EXPECT_TRUE(session.StartFreePlay("Test_song"));
    EXPECT_TRUE(session.RunUntilMusic());
    Song& song = *session.Song();
    Judged judged;
    song.onNoteResolved = [&](const NoteObject&, Song::Resolution resolution, Song::Rating rating, float errorMs) {
        if (resolution == Song::Resolution::Graded) judged = {static_cast<int>(rating), errorMs};
    };
    const long long atMs = kNoteMs + pressLateMs;
    EXPECT_TRUE(session.RunUntilClock(atMs));
    const double at = song.stopwatch.SecondsWhenMs(static_cast<double>(atMs));
    EXPECT_LE(at, session.Engine().GetClock().NowSeconds()) << "stamped in the recent past";
    const InputEvent down = DownPress(source, session, at);
    session.Media().PushEvent(down);
    session.Game().StepFrames(1);
    session.Media().PushEvent(Release(down));
    session.Game().StepFrames(1);
    return judged;
}

}  // namespace

TEST(PressTiming, APressBetweenFramesIsJudgedAtItsOwnTimeAtAnyFrameRate) {
    struct Case {
        int pressLateMs;
        int grade;
    };
    // Chosen off every frame rate's frames: 2023 ms is between frames at 30, 60 and 240 fps.
    const Case cases[] = {{23, 0}, {-45, 1}, {131, 2}, {-7, 0}};
    for (const Case& c : cases) {
        for (const int fps : {30, 60, 240}) {
            SCOPED_TRACE("press " + std::to_string(c.pressLateMs) + " ms late at " + std::to_string(fps) + " fps");
            const Judged judged = PressAt(fps, Source::Key, c.pressLateMs);
            EXPECT_EQ(judged.grade, c.grade);
            EXPECT_NEAR(judged.errorMs, static_cast<float>(c.pressLateMs), 1.0f);
        }
    }
}

TEST(PressTiming, KeysPadButtonsAndOnScreenButtonsGiveTheSameError) {
    for (const int fps : {60, 240}) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        std::map<Source, Judged> judged;
        for (const Source source : {Source::Key, Source::Pad, Source::OnScreen}) {
            judged[source] = PressAt(fps, source, 29);
        }
        for (const auto& [source, result] : judged) {
            SCOPED_TRACE(static_cast<int>(source));
            EXPECT_EQ(result.grade, 0);
            EXPECT_FLOAT_EQ(result.errorMs, judged[Source::Key].errorMs);
            EXPECT_NEAR(result.errorMs, 29.0f, 1.0f);
        }
    }
}

TEST(PressTiming, BotPlayIsAllSickOnEachNotesOwnTimeAtEveryFrameRate) {
    // Notes off the frames of every rate, in every lane, with a hold.
    const std::vector<std::array<double, 3>> notes{
        {1013, 0, 0}, {1251, 1, 0}, {1507, 2, 300}, {1777, 3, 0}, {2003, 0, 0}, {2333, 1, 0}, {2519, 3, 0}};
    for (const int fps : {30, 60, 144, 240}) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        SongSession session({OneSong({{true, notes}})}, fps);
        menu::OptionsV2::SetBotPlay(true);
        ASSERT_TRUE(session.StartFreePlay("Test_song"));
        ASSERT_TRUE(session.RunUntilMusic());
        Song& song = *session.Song();
        std::vector<float> errors;
        song.onNoteResolved = [&](const NoteObject&, Song::Resolution resolution, Song::Rating, float errorMs) {
            if (resolution == Song::Resolution::Graded) errors.push_back(errorMs);
        };
        ASSERT_TRUE(session.RunUntilClock(3000));
        EXPECT_EQ(errors.size(), notes.size());
        for (const float error : errors) EXPECT_LT(std::abs(error), 1.0f);
        EXPECT_EQ(song.GetTally().grades[0], static_cast<int>(notes.size()));
        EXPECT_EQ(song.GetTally().misses, 0);
    }
}
