/*
 * Checks how the animator picks a state, a frame and curve values over time, by stepping a
 * headless game and reading what was drawn. Small builders make clips, a one-layer machine and an
 * object that carries it; frames are told apart by pointer, as their contents are all alike. Play
 * takes effect in the next step, which shows the start point without spending time, so the tests
 * step one frame more than the time they cover. At 60 fps a clip of 10 frames a second changes
 * picture every 6 steps.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/animator/StateAnimator.h"
#include "platform/world/SpriteRenderer.h"
#include "support/HeadlessGame.h"

using namespace platform;
using testing_support::HeadlessGame;

namespace {

// Distinct frames, told apart by their place in the list.
std::vector<SpritePtr> Frames(int count) {
    std::vector<SpritePtr> frames;
    // Each sprite is its own allocation, which is what makes the comparison by pointer in IndexOf
    // work.
    for (int i = 0; i < count; ++i) frames.push_back(std::make_shared<render::Sprite>());
    return frames;
}

// Gives -1 for a sprite from another list, so a picture left over from a different state fails the
// test and is not taken for frame 0.
int IndexOf(const std::vector<SpritePtr>& frames, const SpritePtr& sprite) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i] == sprite) return static_cast<int>(i);
    }
    return -1;
}

AnimationClipPtr Clip(std::vector<SpritePtr> frames, float fps, ClipWrap wrap) {
    auto clip = std::make_shared<AnimationClip>();
    clip->frames = std::move(frames);
    clip->framesPerSecond = fps;
    clip->wrap = wrap;
    return clip;
}

// With no default state given, the animator enters the first state in the list.
StateMachinePtr OneLayer(std::vector<AnimatorState> states, std::string defaultState = {}) {
    auto machine = std::make_shared<StateMachine>();
    machine->layers.push_back({"Base", std::move(states), std::move(defaultState)});
    return machine;
}

struct Animated {
    SpriteRenderer* renderer;
    StateAnimator* animator;
};

// The returned pointers are borrowed from components on an object of the game, so they must not be
// used after the game is gone.
Animated MakeAnimated(HeadlessGame& game, StateMachinePtr machine, std::string name = "animated") {
    auto& object = game.MakeObject(std::move(name));
    auto& renderer = object.AddComponent<SpriteRenderer>();
    auto& animator = object.AddComponent<StateAnimator>();
    animator.stateMachine = std::move(machine);
    return {&renderer, &animator};
}

// A UI-like picture: a public sprite, a colour and an anchored position, no SpriteRenderer.
struct Picture : Component {
    // Declaring the copy constructor takes away the implicit default one, so it has to be asked
    // for as well. Copying is what lets the clone test instantiate an object with a Picture.
    Picture() = default;
    Picture(const Picture&) = default;
    SpritePtr sprite;
    Vector2 anchoredPosition{};
    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
    Color color = Color::White();
};

TEST(StateAnimator, ChoosesTheFrameByTimeAndSpeed) {
    // Four frames at 10 fps (0.4 s), stepped at 60 fps. The frame in which Play runs shows the
    // start; `frames` counts the frames after that one.
    const struct {
        ClipWrap wrap;
        float speed;
        int frames;
        int expectedFrame;
        float expectedNormalized;
    } cases[] = {
        {ClipWrap::Loop, 1.0f, 0, 0, 0.0f},     {ClipWrap::Loop, 1.0f, 5, 0, 5 / 24.0f},
        {ClipWrap::Loop, 1.0f, 6, 1, 0.25f},    {ClipWrap::Loop, 1.0f, 23, 3, 23 / 24.0f},
        {ClipWrap::Loop, 1.0f, 24, 0, 1.0f},    {ClipWrap::Loop, 1.0f, 30, 1, 1.25f},
        {ClipWrap::Once, 1.0f, 18, 3, 0.75f},   {ClipWrap::Once, 1.0f, 24, 3, 1.0f},
        {ClipWrap::Once, 1.0f, 90, 3, 3.75f},   {ClipWrap::Loop, 0.5f, 12, 1, 0.25f},
        {ClipWrap::Loop, 0.5f, 48, 0, 1.0f},    {ClipWrap::Loop, 2.0f, 3, 1, 0.25f},
        {ClipWrap::Loop, 2.0f, 15, 1, 1.25f},   {ClipWrap::Loop, 0.0f, 100, 0, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.wrap == ClipWrap::Loop ? "loop" : "once") << " x" << c.speed
                                        << " after " << c.frames << " frames");
        HeadlessGame game(60);
        const auto frames = Frames(4);
        auto [renderer, animator] = MakeAnimated(game, OneLayer({{"Idle", Clip(frames, 10, c.wrap), ""}}));
        animator->speed = c.speed;
        // The state is already running before Play is called, so the case also shows that Play
        // starts the count again from zero.
        game.StepFrames(2);
        animator->Play("Idle");
        game.StepFrames(1 + c.frames);
        EXPECT_EQ(IndexOf(frames, renderer->sprite), c.expectedFrame);
        EXPECT_EQ(animator->CurrentFrame(), renderer->sprite);
        EXPECT_NEAR(animator->NormalizedTime(), c.expectedNormalized, 1e-4f);
    }
}

TEST(StateAnimator, PlayRestartsTheStateEvenWhenItIsPlaying) {
    HeadlessGame game(60);
    const auto pressed = Frames(3);
    auto [renderer, animator] = MakeAnimated(
        game, OneLayer({{"Normal", Clip(Frames(1), 24, ClipWrap::Loop), ""}, {"Pressed", Clip(pressed, 10, ClipWrap::Once), ""}}));
    game.StepFrames(1);
    EXPECT_TRUE(animator->IsInState("Normal"));

    animator->Play("Pressed");
    // One step shows the start and 13 more make 0.217 s, which at 10 fps is the third picture.
    game.StepFrames(14);
    EXPECT_EQ(IndexOf(pressed, renderer->sprite), 2);

    // The receptor's way: play at speed 0, play again, speed 1 — back to the first frame.
    animator->Play("Pressed");
    // The speed of 0 in between must leave nothing behind: the second Play starts at 0, and time
    // runs again once the speed is 1.
    animator->speed = 0.0f;
    animator->Play("Pressed");
    animator->speed = 1.0f;
    game.StepFrames(1);
    EXPECT_EQ(IndexOf(pressed, renderer->sprite), 0);
    EXPECT_EQ(animator->NormalizedTime(), 0.0f);
    game.StepFrames(6);
    EXPECT_EQ(IndexOf(pressed, renderer->sprite), 1);

    // From a point other than the start.
    animator->Play("Pressed", 0, 2.0f / 3.0f);
    game.StepFrames(1);
    EXPECT_EQ(IndexOf(pressed, renderer->sprite), 2);
    EXPECT_EQ(animator->CurrentStateName(), "Pressed");
}

TEST(StateAnimator, EntersTheNextStateWhenAClipPlayedOnceEnds) {
    HeadlessGame game(60);
    const auto start = Frames(4);
    const auto loop = Frames(2);
    auto [renderer, animator] = MakeAnimated(game, OneLayer({{"Idle", Clip(Frames(1), 24, ClipWrap::Loop), ""},
                                                              {"Dead Start", Clip(start, 10, ClipWrap::Once), "Dead Loop"},
                                                              {"Dead Loop", Clip(loop, 10, ClipWrap::Loop), ""}}));
    game.StepFrames(1);
    animator->Play("Dead Start");
    // 23 moving steps are 0.383 s, just short of the clip's 0.4 s; the step after that reaches the
    // end and hands over.
    game.StepFrames(1 + 23);
    EXPECT_TRUE(animator->IsInState("Dead Start"));
    EXPECT_EQ(IndexOf(start, renderer->sprite), 3);
    game.StepFrames(1);
    EXPECT_TRUE(animator->IsInState("Dead Loop"));
    EXPECT_EQ(IndexOf(loop, renderer->sprite), 0);
    // The time left over at the hand-over is kept: 0.5 s after the start is 0.1 s into the loop.
    game.StepFrames(6);
    EXPECT_EQ(IndexOf(loop, renderer->sprite), 1);
    EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 1e-4f);
    // The looping state names no next state, so it goes on for good.
    game.StepFrames(60);
    EXPECT_TRUE(animator->IsInState("Dead Loop"));
}

TEST(StateAnimator, EmptyStatesHandingOverInACircleDoNotHangAndUnknownNextStatesHold) {
    HeadlessGame game(60);
    const auto splash = Frames(2);
    auto [renderer, animator] = MakeAnimated(game, OneLayer({{"A", Clip({}, 24, ClipWrap::Once), "B"},
                                                              {"B", nullptr, "A"},
                                                              {"0", Clip(splash, 10, ClipWrap::Once), "Hidden"}}));
    // The first of the five frames enters A; the other four end on B, A, B and A. Without the
    // limit on hops, two states of no length would pass control back and forth within one frame
    // for ever.
    game.StepFrames(5);  // A and B hand over to each other with no time to spend
    // State "0" has not been played yet, so the unknown next state is reported without waiting for
    // it to be reached.
    EXPECT_NE(game.LogText().find("\"Hidden\""), std::string::npos);
    // Each frame takes at most one hop per state (three here): A, B, A, B from A ends on B, and
    // the next frame's three from B end on A.
    EXPECT_TRUE(animator->IsInState("A")) << animator->CurrentStateName();
    game.StepFrames(1);
    EXPECT_TRUE(animator->IsInState("B")) << animator->CurrentStateName();
    animator->Play("0");
    // 40 steps are well past the 0.2 s clip: with nowhere to go, the state stays on its last
    // picture.
    game.StepFrames(40);
    EXPECT_TRUE(animator->IsInState("0"));
    EXPECT_EQ(IndexOf(splash, renderer->sprite), 1);
}

TEST(StateAnimator, EntersTheDefaultStateWhenFirstActiveUnlessSomethingWasPlayed) {
    HeadlessGame game(60);
    const auto normal = Frames(1);
    const auto activated = Frames(1);
    // "Normal" is second in the list, so entering it proves that the default name is used and not
    // just the first state. Both animators share this machine, while the current state belongs to
    // each animator.
    const auto machine = OneLayer({{"Pressed", Clip(Frames(1), 24, ClipWrap::Loop), ""},
                                   {"Normal", Clip(normal, 24, ClipWrap::Loop), ""},
                                   {"Activated", Clip(activated, 24, ClipWrap::Loop), ""}},
                                  "Normal");
    auto plain = MakeAnimated(game, machine, "plain");
    auto played = MakeAnimated(game, machine, "played");
    // No state is entered before the first step, so the name is still empty.
    EXPECT_EQ(plain.animator->CurrentStateName(), "");
    // Played before the first step, so the default must not replace it when the object becomes
    // active.
    played.animator->Play("Activated");
    game.StepFrames(1);
    EXPECT_TRUE(plain.animator->IsInState("Normal"));
    EXPECT_EQ(plain.renderer->sprite, normal[0]);
    EXPECT_TRUE(played.animator->IsInState("Activated"));
    EXPECT_EQ(played.renderer->sprite, activated[0]);
}

TEST(StateAnimator, ScrubsACurveClipWithSpeedZero) {
    // The week list's cell: a "scroll" clip of curves only, on a second layer, jumped to at the
    // cell's place along the list and held there.
    HeadlessGame game(60);
    auto scroll = std::make_shared<AnimationClip>();
    // Played once and not looped, so that position 1.0 stays at the end, y = -300, and does not
    // wrap round to the start at 300.
    scroll->wrap = ClipWrap::Once;
    // The last key is at 1 s, so a position from 0 to 1 is also the time in seconds. Values
    // between keys are linear: at 0.25, y = 300 - 600 × 0.25 = 150 and the scale is halfway from
    // 0.5 to 1, or 0.75.
    scroll->curves = {{ClipProperty::PositionY, {{0.0f, 300.0f}, {1.0f, -300.0f}}},
                      {ClipProperty::ScaleX, {{0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}}},
                      {ClipProperty::Alpha, {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}}}};
    auto machine = std::make_shared<StateMachine>();
    machine->layers = {{"Base", {{"Idle", nullptr, ""}}, ""}, {"List", {{"scroll", scroll, ""}}, ""}};

    auto& object = game.MakeObject("cell");
    auto& picture = object.AddComponent<Picture>();
    const SpritePtr week = std::make_shared<render::Sprite>();
    picture.sprite = week;
    auto& animator = object.AddComponent<StateAnimator>();
    animator.stateMachine = machine;
    animator.DrawInto<Picture>();
    // Sends the position curve to anchoredPosition, which is why the transform's own y must still
    // be 0 at the end.
    animator.PlaceBy<Picture>();

    static const StateKey kScroll("scroll");
    const struct {
        float position;
        float y;
        float scale;
        float alpha;
    } cases[] = {{0.5f, 0.0f, 1.0f, 1.0f}, {0.25f, 150.0f, 0.75f, 0.5f}, {1.0f, -300.0f, 0.5f, 0.0f},
                 {0.0f, 300.0f, 0.5f, 0.0f}, {0.9f, -240.0f, 0.6f, 0.2f}};
    for (const auto& c : cases) {
        // Any layer will do: the state is found on the second one, and layer 1 is what the checks
        // below ask about.
        animator.Play(kScroll, StateAnimator::kAnyLayer, c.position);
        // The speed stays 0 through all later cases, so each jump has to apply its new position
        // without time moving on.
        animator.speed = 0.0f;
        game.StepFrames(3);  // held: the frames that pass change nothing
        EXPECT_TRUE(animator.IsInState("scroll", 1));
        EXPECT_TRUE(animator.IsInState(kScroll, 1));
        EXPECT_NEAR(picture.anchoredPosition.y, c.y, 1e-3f) << c.position;
        EXPECT_NEAR(object.transform.localScale.x, c.scale, 1e-5f) << c.position;
        EXPECT_NEAR(picture.color.a, c.alpha, 1e-5f) << c.position;
        EXPECT_NEAR(animator.NormalizedTime(1), c.position, 1e-6f);
    }
    EXPECT_EQ(picture.sprite, week);  // a clip without frames leaves the picture alone
    EXPECT_EQ(object.transform.localPosition.y, 0.0f);
}

TEST(StateAnimator, ClonesDrawIntoTheirOwnObject) {
    HeadlessGame game(60);
    const auto frames = Frames(2);
    auto& original = game.MakeObject("effect");
    original.AddComponent<Picture>();
    auto& animator = original.AddComponent<StateAnimator>();
    animator.stateMachine = OneLayer({{"0", Clip(frames, 10, ClipWrap::Loop), ""}});
    // The binding is made on the original only. The copy has to find the Picture on its own
    // object, or both animators would write into one picture.
    animator.DrawInto<Picture>();
    game.StepFrames(1);

    auto& copy = game.engine().Instantiate(original);
    game.StepFrames(1);
    // Both sprites are cleared, so each animator has to draw again and an old picture can't pass
    // the check.
    copy.GetComponent<Picture>()->sprite = nullptr;
    original.GetComponent<Picture>()->sprite = nullptr;
    // Half of a two-picture clip is index 1. The original is still within its first 0.1 s and
    // shows index 0, so the two can't be mixed up.
    copy.GetComponent<StateAnimator>()->Play("0", 0, 0.5f);
    game.StepFrames(1);
    EXPECT_EQ(copy.GetComponent<Picture>()->sprite, frames[1]);
    EXPECT_EQ(original.GetComponent<Picture>()->sprite, frames[0]);
}

TEST(StateAnimator, LayersUnknownStatesAndBadLayers) {
    HeadlessGame game(60);
    const auto base = Frames(1);
    const auto over = Frames(1);
    auto machine = std::make_shared<StateMachine>();
    // The upper layer starts in a state without pictures, so it leaves the lower one visible until
    // "Flash" is played there.
    machine->layers = {{"Base", {{"Idle", Clip(base, 24, ClipWrap::Loop), ""}}, ""},
                       {"Over", {{"Empty", Clip({}, 24, ClipWrap::Loop), ""}, {"Flash", Clip(over, 24, ClipWrap::Loop), ""}}, ""}};
    auto [renderer, animator] = MakeAnimated(game, machine);
    game.StepFrames(1);
    EXPECT_EQ(renderer->sprite, base[0]);  // the upper layer's state has no frames
    animator->Play("Flash", 1);
    game.StepFrames(1);
    EXPECT_EQ(renderer->sprite, over[0]);  // the upper layer's frames win
    EXPECT_TRUE(animator->IsInState("Idle", 0));
    EXPECT_TRUE(animator->HasState("Flash"));
    // Without a layer the search covers all of them; with one, only that layer counts.
    EXPECT_FALSE(animator->HasState("Flash", 0));

    // An unknown state is only logged and the current one plays on, whereas a layer that does not
    // exist throws.
    animator->Play("Nope");
    EXPECT_NE(game.LogText().find("no state \"Nope\""), std::string::npos);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_THROW(animator->Play("Idle", 2), std::out_of_range);
    // Questions about a bad layer, negative or too high, don't throw; they answer false, an empty
    // name or 0.
    EXPECT_FALSE(animator->IsInState("Idle", 5));
    EXPECT_EQ(animator->CurrentStateName(-3), "");
    EXPECT_EQ(animator->NormalizedTime(9), 0.0f);
    EXPECT_EQ(animator->LayerCount(), 2);
}

}  // namespace
