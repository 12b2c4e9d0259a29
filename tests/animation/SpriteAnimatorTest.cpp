/*
 * Drives the sprite animation classes with hand-made frame lists and checks which frame each
 * update shows. The first tests call SpriteAnimationHelper directly; the later ones put animator
 * components on objects in a headless game and step its frame loop. Time is counted in animation
 * frames, and it moves on before a frame is picked. Frames are recognised by pointer, so a test
 * can turn the sprite it got back into an index. Setup comes before the first step, because that
 * step already starts the default animation.
 */
#include <gtest/gtest.h>

#include "animation/SpriteAnimator.h"
#include "platform/Engine.h"
#include "support/HeadlessGame.h"

using namespace Kinetto;
using platform::SpritePtr;
using testing_support::HeadlessGame;

namespace {

// Each frame is its own Sprite object, which lets IndexOf tell them apart by pointer. A count of 0
// gives an empty list, not a null one.
SharedFrames MakeFrames(int count) {
    auto frames = std::make_shared<FrameList>();
    for (int i = 0; i < count; ++i) frames->push_back(std::make_shared<platform::render::Sprite>());
    return frames;
}

SpriteAnimationPtr MakeAnimation(std::string name, int frames, SpriteAnimationType type = SpriteAnimationType::Looping,
                                 int fps = 24) {
    auto animation = std::make_shared<SpriteAnimation>();
    animation->Name = std::move(name);
    animation->Frames = MakeFrames(frames);
    animation->SpriteAnimationType = type;
    animation->FPS = fps;
    return animation;
}

// Compares pointers, not contents. A null sprite or one from another animation gives -1, so a
// wrong frame shows up as a failed comparison. Frames must not be null, as it is dereferenced
// unchecked.
int IndexOf(const SpriteAnimation& animation, const SpritePtr& frame) {
    const auto& frames = *animation.Frames;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i] == frame) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

TEST(SpriteAnimationHelper, FrameChoiceByTypeAndTime) {
    struct Case {
        SpriteAnimationType type;
        float time;
        int expected;
    };
    // With ten frames, 12.7 truncates to 12: looping wraps it to 2 and play-once holds 9. 9.99
    // stays at 9, where rounding up would have wrapped to 0. A type value outside the enumerators
    // used here falls back to frame 0 whatever the time.
    const Case cases[] = {
        {SpriteAnimationType::Looping, 12.7f, 2},   {SpriteAnimationType::PlayOnce, 12.7f, 9},
        {SpriteAnimationType::Looping, 9.99f, 9},   {SpriteAnimationType::PlayOnce, 3.5f, 3},
        {SpriteAnimationType::Looping, 0.0f, 0},    {static_cast<SpriteAnimationType>(7), 5.0f, 0},
    };
    for (const Case& c : cases) {
        auto animation = MakeAnimation("a", 10, c.type, 1);
        SpriteAnimationHelper helper(animation);
        // The time is set by hand and the update gets a zero delta, so the frame depends on this
        // value alone.
        helper.animationTime = c.time;
        const SpritePtr frame = helper.UpdateAnimation(0.0f);
        EXPECT_EQ(IndexOf(*animation, frame), c.expected) << static_cast<int>(c.type) << " at " << c.time;
    }
}

TEST(SpriteAnimationHelper, AdvancesInFramesAndFailsOnEmptyOrNegative) {
    auto animation = MakeAnimation("a", 10);
    SpriteAnimationHelper helper(animation);
    std::vector<int> shown;
    // The times after each update are 0.4, 0.8, 1.2, 1.6, 2.0 and 2.4. Picking the frame before
    // moving the time on would give 0, 0, 0, 1, 1, 2 instead.
    for (int i = 0; i < 6; ++i) shown.push_back(IndexOf(*animation, helper.UpdateAnimation(1.0f / 60.0f)));
    // 24 fps at 1/60 s: 0.4 frames per update.
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 1, 2, 2}));

    // No animation at all is a normal state and gives a null frame, while an animation with an
    // empty frame list throws.
    SpriteAnimationHelper none;
    EXPECT_EQ(none.UpdateAnimation(1.0f), nullptr);
    SpriteAnimationHelper empty(MakeAnimation("e", 0));
    EXPECT_THROW(empty.UpdateAnimation(0.1f), std::out_of_range);
    SpriteAnimationHelper negative(MakeAnimation("n", 4));
    // A negative time is neither wrapped nor clamped to the first frame; it ends in the same index
    // error as an empty list.
    negative.animationTime = -3.0f;
    EXPECT_THROW(negative.UpdateAnimation(0.0f), std::out_of_range);
}

TEST(SpriteAnimator, PlaysByNameRestartsAndAppliesOffsetInTheSameUpdate) {
    HeadlessGame game(60);
    auto& object = game.MakeObject("bf");
    auto& renderer = object.AddComponent<platform::SpriteRenderer>();
    auto& animator = object.AddComponent<SpriteAnimator>();
    auto idle = MakeAnimation("Idle Loop", 4);
    auto left = MakeAnimation("Sing Left", 4, SpriteAnimationType::PlayOnce);
    left->Offset = {0.5f, -0.25f, 0};
    animator.spriteAnimations = {idle, left};
    animator.DefaultPosition = {2, 3, 0};
    EXPECT_EQ(animator.DefaultAnimation(), idle);

    // Nothing has called Play yet, so this step has to start the default by itself.
    game.StepFrames(1);
    EXPECT_EQ(animator.CurrentAnimation(), idle) << "plays the default automatically";
    EXPECT_EQ(renderer.sprite, (*idle->Frames)[0]);
    EXPECT_EQ(object.transform.Position(), (platform::Vector3{2, 3, 0}));

    animator.Play("Sing Left");
    game.StepFrames(1);
    EXPECT_EQ(animator.CurrentAnimation(), left);
    // DefaultPosition plus Offset: 2 + 0.5 and 3 - 0.25.
    EXPECT_EQ(object.transform.Position(), (platform::Vector3{2.5f, 2.75f, 0})) << "offset from the same update";
    game.StepFrames(30);
    EXPECT_EQ(renderer.sprite, (*left->Frames)[3]) << "play-once holds its last frame";
    animator.Play("Sing Left");
    game.StepFrames(1);
    EXPECT_EQ(renderer.sprite, (*left->Frames)[0]) << "playing the current animation again restarts it";

    // Moved by hand first, so that any later write of the position by the animator would show.
    object.transform.SetPosition({9, 9, 0});
    animator.Play("No Such Animation");
    game.StepFrames(2);
    EXPECT_EQ(animator.CurrentAnimation(), nullptr);
    EXPECT_EQ(renderer.sprite, (*left->Frames)[0]) << "keeps the last frame drawn";
    EXPECT_EQ(object.transform.Position(), (platform::Vector3{9, 9, 0})) << "and stops repositioning";
}

TEST(SpriteAnimator, EmptyFrameListIsAnIndexErrorTheFrameLoopContains) {
    HeadlessGame game;
    auto& object = game.MakeObject("prop");
    object.AddComponent<platform::SpriteRenderer>();
    auto& animator = object.AddComponent<SpriteAnimator>();
    // The empty list makes the frame lookup throw inside the frame loop. The loop has to catch it
    // and log the component, object and phase, or the second animator would not get its turn.
    animator.spriteAnimations = {MakeAnimation("empty", 0)};
    auto& other = game.MakeObject("other").AddComponent<SpriteAnimator>();
    other.spriteAnimations = {MakeAnimation("fine", 3)};
    game.StepFrames(3);
    EXPECT_NE(other.currentFrame, nullptr) << "the other animator goes on";
    EXPECT_NE(game.LogText().find("SpriteAnimator on 'prop' during OnLateFrame"), std::string::npos);
}

TEST(SpriteMaskAnimator, NeverMovesItsObject) {
    HeadlessGame game;
    auto& object = game.MakeObject("mask");
    auto& mask = object.AddComponent<platform::SpriteMask>();
    auto& animator = object.AddComponent<SpriteMaskAnimator>();
    auto animation = MakeAnimation("m", 3);
    // A non-zero offset is needed here: with zero, a mask animator that did apply it could go
    // unnoticed.
    animation->Offset = {5, 5, 0};
    animator.spriteAnimations = {animation};
    object.transform.SetPosition({1, 1, 0});
    game.StepFrames(4);
    EXPECT_TRUE(animator.Playing());
    EXPECT_EQ(mask.sprite, (*animation->Frames)[1]);
    EXPECT_EQ(object.transform.Position(), (platform::Vector3{1, 1, 0}));
}
