// The small UI services: the screen swap behind a fading cover and the notification that
// removes itself.
#include <gtest/gtest.h>

#include "menu/NoteCustomization.h"
#include "menu/NotificationObject.h"
#include "menu/ScreenTransition.h"
#include "platform/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/HeadlessGame.h"

namespace {

using testing_support::HeadlessGame;

TEST(ScreenTransition, FadesInSwapsTheScreensAndFadesOutBlockingInputMeanwhile) {
    // At 100 frames a second one frame is 10 ms, so the fade of 0.45 s takes 45 frames.
    HeadlessGame game(100);
    auto& root = game.MakeObject("Root");
    auto& swap = root.AddComponent<menu::ScreenTransition>();
    auto& coverObject = game.MakeObject("Cover", &root.transform);
    coverObject.AddComponent<platform::RectTransform>();
    auto& cover = coverObject.AddComponent<platform::Image>();
    // The cover starts clear and lets input through, so the opacity and the blocking checked below
    // can only come from the transition.
    cover.SetColor({0, 0, 0, 0});
    cover.raycastTarget = false;
    swap.transitionImage = &cover;
    auto& first = game.MakeObject("First");
    auto& second = game.MakeObject("Second");
    second.SetActive(false);
    swap.SetFromScreen(&first);
    swap.SetToScreen(&second);
    game.StepFrames(1);
    EXPECT_EQ(menu::ScreenTransition::instance.Get(), &swap);

    swap.StartTransition();
    EXPECT_TRUE(cover.raycastTarget);
    game.StepFrames(46);  // 0.45 s of fade-in, one frame after the press
    EXPECT_FLOAT_EQ(cover.GetColor().a, 1.0f);
    // The screens have changed places by the time the cover is opaque, so the player does not see
    // the swap. The transition still counts as running because the fade-out is to come.
    EXPECT_FALSE(first.ActiveSelf());
    EXPECT_TRUE(second.ActiveSelf());
    EXPECT_TRUE(swap.Running());
    game.StepFrames(46);
    EXPECT_FLOAT_EQ(cover.GetColor().a, 0.0f);
    EXPECT_FALSE(cover.raycastTarget);
    EXPECT_FALSE(swap.Running());

    // Without a screen to leave, the other still shows.
    auto& third = game.MakeObject("Third");
    third.SetActive(false);
    // The screen to show comes first, the one to leave second. The 100 frames are more than the
    // two fades of 46 need.
    swap.StartTransition(&third, nullptr);
    game.StepFrames(100);
    EXPECT_TRUE(third.ActiveSelf());
}

TEST(Notification, GoesAfterEightSecondsUnlessEveryTweenIsStopped) {
    HeadlessGame game(10);
    auto make = [&game] {
        auto& object = game.MakeObject("Notification");
        object.AddComponent<platform::RectTransform>();
        object.AddComponent<platform::Image>();
        auto& note = object.AddComponent<menu::NotificationObject>();
        note.SetBackgroundColor({1, 0, 0, 1});
        // A Ref empties when its object is destroyed, so the test can ask whether the notification
        // is gone; a plain reference would dangle.
        return platform::Ref<menu::NotificationObject>(&note);
    };
    auto note = make();
    EXPECT_EQ(note->BackgroundColor(), (platform::Color{1, 0, 0, 1}));
    // At 10 frames a second this is exactly 8 s, and the notification is still there; it goes
    // within the next two frames.
    game.StepFrames(80);
    EXPECT_TRUE(note);
    game.StepFrames(2);
    EXPECT_FALSE(note) << "gone after 8 s";

    auto kept = make();
    game.StepFrames(5);
    // The removal hangs on a tween, so killing them all takes it away too. The 105 frames in total
    // are 10.5 s, well past the 8 s.
    game.engine().Tweens().KillAll();
    game.StepFrames(100);
    EXPECT_TRUE(kept) << "stopping every tween cancels its removal";
}

TEST(NoteCustomization, TheFourDefaultLaneColours) {
    const auto colors = menu::NoteCustomization::defaultVyxColors();
    ASSERT_EQ(colors.size(), 4u);
    EXPECT_EQ(colors[0], (platform::Color{0, 1, 1, 1}));
    // The expected channels are bytes divided by 255, which a float holds only roughly, hence the
    // tolerance.
    EXPECT_NEAR(colors[1].g, 250.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(colors[2].r, 249.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(colors[3].b, 153.0f / 255.0f, 1e-6f);
}

}  // namespace
