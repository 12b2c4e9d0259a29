// The song's pause button can always be touched: a lane button stored over it (by an older
// version, or a hand-edited record) is placed clear of it.
#include <gtest/gtest.h>

#include "gameplay/Player.h"
#include "gameplay/Song.h"
#include "menu/OptionsV2.h"
#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "support/game/SongFixture.h"

using namespace testing_support;
using platform::render::InputEventType;

namespace {

// Stores the left lane button on top of the pause button, starts a song, and checks both the
// layout and the touch: the two screen rectangles must not overlap, and a tap on the pause
// button's middle must open the pause screen without pressing lane 0. The stored position has to
// be set before the song starts.
bool Overlap(const platform::render::RectF& a, const platform::render::RectF& b) {
    // Strict comparisons, so rectangles that merely share an edge do not overlap: x 0 with width
    // 10 is clear of x 10.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

TEST(PauseReach, ALaneButtonStoredOverThePauseButtonLeavesItToTouch) {
    FixtureSong song;
    song.charts = {MakeChart(100, 1, {{true, {{9000, 0, 0}}}})};
    song.musicSeconds = 12.0;
    SongSession session({song});
    ASSERT_TRUE(menu::OptionsV2::SetOption("onScreenControls", "1").Ok());
    menu::OptionsV2::LeftPos = {1220, 670, 0};  // the pause button's middle
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());
    gameplay::Song& song_ = *session.Song();

    platform::GameObject* pause = session.Engine().FindObject("Pause Button");
    ASSERT_NE(pause, nullptr);
    const auto pauseRect = pause->GetComponent<platform::RectTransform>()->ScreenRect();
    EXPECT_FALSE(Overlap(song_.controls.LeftUI->ScreenRect(), pauseRect));

    // Taken from the rectangle on screen, so the tap follows the button wherever the layout puts
    // it.
    const platform::Vector2 middle{pauseRect.x + pauseRect.w / 2, pauseRect.y + pauseRect.h / 2};
    session.Media().PushEvent(platform::render::PointerEvent(InputEventType::PointerDown, 1, middle));
    // A frame between down and up lets the game see the press before the release arrives.
    session.Game().StepFrames(1);
    session.Media().PushEvent(platform::render::PointerEvent(InputEventType::PointerUp, 1, middle));
    session.Game().StepFrames(2);
    EXPECT_TRUE(song_.hud.PauseScreen->ActiveSelf()) << "a touch on the pause button pauses";
    EXPECT_FALSE(session.Player()->KeyPress[0]);
}
