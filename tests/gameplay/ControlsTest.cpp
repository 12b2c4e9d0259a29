// How the song is played: the player's own keys, a gamepad through SDL's event queue, and the
// on-screen lane controls shown or hidden by their setting.
#include <gtest/gtest.h>

#include <SDL.h>

#include "gameplay/Player.h"
#include "gameplay/Song.h"
#include "menu/OptionsV2.h"
#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "support/game/SongFixture.h"
#include "support/PadEvents.h"

using namespace testing_support;
using platform::render::InputEventType;

namespace {

// Drives a running song with key, gamepad and pointer events, then reads back which of the four
// lanes the player holds, whether the pause screen is up and which touch controls are visible.
// Tests that change options do so before StartFreePlay, and input is sent only once RunUntilMusic
// has succeeded. Pushed events are followed by stepped frames before a check reads their effect.
// LongSong puts its only note 9 s into 12 s of music, so lanes can be pressed well before a note
// is due.
FixtureSong LongSong() {
    FixtureSong song;
    song.charts = {MakeChart(100, 1, {{true, {{9000, 0, 0}}}})};
    song.musicSeconds = 12.0;
    return song;
}

// Queues the event without stepping a frame, so a caller can put several key changes into the same
// step.
void Key(SongSession& session, InputEventType type, SDL_Keycode code) {
    session.Media().PushEvent(platform::render::KeyEvent(type, platform::render::KeyFromKeycode(code), code));
}

// Returns a copy of the lane states, indexed left, down, up, right, so a later frame does not
// change a result already taken.
std::array<bool, 4> Pressed(SongSession& session) { return session.Player()->KeyPress; }

}  // namespace

TEST(Controls, TheSongPlaysTheKeysThePlayerBound) {
    SongSession session({LongSong()});
    // Two keys are bound to one lane: J replaces the usual letter, while Left stays as the second
    // key.
    ASSERT_TRUE(menu::OptionsV2::SetOption("keysLeft", "J,Left").Ok());
    ASSERT_TRUE(menu::OptionsV2::SetOption("keysPause", "P").Ok());
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());

    Key(session, InputEventType::KeyDown, SDLK_j);
    session.Game().StepFrames(1);
    // Comparing the whole array also catches a key that presses a lane besides its own.
    EXPECT_EQ(Pressed(session), (std::array<bool, 4>{true, false, false, false}));
    Key(session, InputEventType::KeyUp, SDLK_j);
    session.Game().StepFrames(1);
    EXPECT_EQ(Pressed(session), (std::array<bool, 4>{}));

    Key(session, InputEventType::KeyDown, SDLK_a);  // no longer a lane key
    session.Game().StepFrames(1);
    EXPECT_EQ(Pressed(session), (std::array<bool, 4>{}));
    // The release of A and the press of Left reach the game in the same step; A is unbound here,
    // so only Left can set lane 0.
    Key(session, InputEventType::KeyUp, SDLK_a);
    Key(session, InputEventType::KeyDown, SDLK_LEFT);  // the lane's second key still is
    session.Game().StepFrames(1);
    EXPECT_TRUE(Pressed(session)[0]);
    Key(session, InputEventType::KeyUp, SDLK_LEFT);

    gameplay::Song& song = *session.Song();
    // Pause was bound to P alone, so Escape must leave the screen hidden. It is released before P
    // goes down, which leaves P as the only possible cause of the pause checked below.
    Key(session, InputEventType::KeyDown, SDLK_ESCAPE);
    session.Game().StepFrames(2);
    EXPECT_FALSE(song.hud.PauseScreen->ActiveSelf()) << "Escape no longer pauses";
    Key(session, InputEventType::KeyUp, SDLK_ESCAPE);
    Key(session, InputEventType::KeyDown, SDLK_p);
    session.Game().StepFrames(2);
    EXPECT_TRUE(song.hud.PauseScreen->ActiveSelf());
}

namespace {

using testing_support::PushPad;

}  // namespace

// A window under the dummy video driver, so the events go through SDL's own queue and the
// window's pump like a real pad's.
TEST(Controls, AGamepadPlaysTheLanesAndStartPauses) {
    SongSession session({LongSong()}, 60, 0.5, platform::media::Display::Window);
    // Without gamepad support the pushed pad events would have nothing to read them, so the test
    // stops here.
    ASSERT_NE(session.Media().GetGamepads(), nullptr);
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());

    struct Case {
        SDL_GameControllerButton button;
        int lane;
    };
    // Each lane appears twice, once for the D-pad and once for a face button: lane 2, for example,
    // answers to both D-pad up and Y.
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0}, {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 2},   {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 3},
        {SDL_CONTROLLER_BUTTON_X, 0},         {SDL_CONTROLLER_BUTTON_A, 1},
        {SDL_CONTROLLER_BUTTON_Y, 2},         {SDL_CONTROLLER_BUTTON_B, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        PushPad(SDL_CONTROLLERBUTTONDOWN, c.button);
        session.Game().StepFrames(1);
        // The braces start all four lanes as false, and then only the case's lane is set; for Y
        // that gives false, false, true, false.
        std::array<bool, 4> expected{};
        expected[static_cast<std::size_t>(c.lane)] = true;
        EXPECT_EQ(Pressed(session), expected);
        // Letting go inside the loop gives the next case four empty lanes to start from.
        PushPad(SDL_CONTROLLERBUTTONUP, c.button);
        session.Game().StepFrames(1);
        EXPECT_EQ(Pressed(session), (std::array<bool, 4>{}));
    }

    gameplay::Song& song = *session.Song();
    PushPad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START);
    session.Game().StepFrames(1);
    EXPECT_TRUE(song.hud.PauseScreen->ActiveSelf());
    // Start is let go between its two presses, so the second one arrives as a press of its own and
    // not as the first still held.
    PushPad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_START);
    session.Game().StepFrames(1);
    PushPad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START);
    session.Game().StepFrames(1);
    EXPECT_FALSE(song.hud.PauseScreen->ActiveSelf()) << "Start again resumes";
}

namespace {

// Half the size is added to the rectangle's corner: x 100 with width 50 gives 125. The result is
// used directly as a pointer position.
platform::Vector2 Centre(const platform::RectTransform& rect) {
    const auto r = rect.ScreenRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
}

// A press and release at a point; pointer 0 is the mouse, 1 up are fingers.
void Tap(SongSession& session, int pointer, platform::Vector2 at) {
    // The pointer stays down after this frame, so the caller can read the held lane before it
    // calls Release for the same pointer.
    session.Media().PushEvent(platform::render::PointerEvent(InputEventType::PointerDown, pointer, at));
    session.Game().StepFrames(1);
}

void Release(SongSession& session, int pointer, platform::Vector2 at) {
    session.Media().PushEvent(platform::render::PointerEvent(InputEventType::PointerUp, pointer, at));
    session.Game().StepFrames(1);
}

}  // namespace

TEST(Controls, OnScreenControlsFollowTheirSetting) {
    struct Case {
        const char* mode;  // 0 auto, 1 on, 2 off
        bool hitbox;
        bool shownAtStart;
        bool shownAfterFinger;
    };
    const Case cases[] = {
        {"0", false, false, true},
        {"1", false, true, true},
        {"2", false, false, false},
        {"0", true, false, true},
    };
    // Each case has its own session and sets both options, so neither controls brought up by a
    // finger nor an earlier hitbox choice carries over.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("mode ") + c.mode + (c.hitbox ? " hitbox" : ""));
        SongSession session({LongSong()});
        ASSERT_TRUE(menu::OptionsV2::SetOption("onScreenControls", c.mode).Ok());
        menu::OptionsV2::SetHitbox(c.hitbox);
        ASSERT_TRUE(session.StartFreePlay("Test_song"));
        ASSERT_TRUE(session.RunUntilMusic());
        gameplay::Song& song = *session.Song();
        // The hitbox option picks which of the two layouts may appear; the other must stay hidden
        // in every mode, even after a touch.
        platform::GameObject* shownPart = (c.hitbox ? song.controls.UI_Control_Hitbox : song.controls.UI_Control_Button).Get();
        platform::GameObject* otherPart = (c.hitbox ? song.controls.UI_Control_Button : song.controls.UI_Control_Hitbox).Get();
        // The left lane's control: its button, or the left quarter of the screen.
        const platform::Vector2 left = c.hitbox ? platform::Vector2{100, 360} : Centre(*song.controls.LeftUI);

        EXPECT_EQ(shownPart->ActiveSelf(), c.shownAtStart);
        EXPECT_FALSE(otherPart->ActiveSelf());
        // A mouse click is not a touch: it shows nothing, and presses a lane only where shown.
        Tap(session, 0, left);
        // In mode 1 the click lands on a visible control and holds lane 0; in modes 0 and 2 the
        // same click finds nothing to press.
        EXPECT_EQ(Pressed(session)[0], c.shownAtStart);
        Release(session, 0, left);
        EXPECT_EQ(shownPart->ActiveSelf(), c.shownAtStart);

        // A finger touching the screen anywhere: auto brings the controls up from now on.
        Tap(session, 1, {640, 40});
        // The finger is lifted before the check, so the controls must stay up after the touch that
        // revealed them has ended.
        Release(session, 1, {640, 40});
        EXPECT_EQ(shownPart->ActiveSelf(), c.shownAfterFinger);
        EXPECT_FALSE(otherPart->ActiveSelf());
        // This second touch does the pressing. In mode 0 the first one only brings the controls
        // up, and in mode 2 neither has any effect.
        Tap(session, 1, left);
        EXPECT_EQ(Pressed(session)[0], c.shownAfterFinger) << "shown, the control presses its lane";
        Release(session, 1, left);
        EXPECT_FALSE(Pressed(session)[0]);
    }
}
