// Counts heap allocations made through operator new, to check that animators playing, restarting
// and scrubbing states allocate nothing per frame once warmed up.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Engine.h"
#include "platform/animator/StateAnimator.h"
#include "platform/world/SpriteRenderer.h"
#include "support/HeadlessGame.h"
#include "support/AllocationCounter.h"

namespace {

using namespace platform;

TEST(SteadyAnimator, PlayingRestartingAndScrubbingAllocatesNothing) {
    testing_support::HeadlessGame game(60);
    auto frames = [](int count) {
        std::vector<SpritePtr> list;
        for (int i = 0; i < count; ++i) list.push_back(std::make_shared<render::Sprite>());
        return list;
    };
    auto clip = [](std::vector<SpritePtr> list, ClipWrap wrap) {
        auto c = std::make_shared<AnimationClip>();
        c->frames = std::move(list);
        c->framesPerSecond = 24;
        c->wrap = wrap;
        return c;
    };
    auto receptor = std::make_shared<StateMachine>();
    receptor->layers.push_back({"Base",
                                {{"Normal", clip(frames(1), ClipWrap::Loop), ""},
                                 {"Pressed", clip(frames(4), ClipWrap::Once), ""},
                                 {"Activated", clip(frames(4), ClipWrap::Once), "Normal"}},
                                "Normal"});
    auto scroll = std::make_shared<AnimationClip>();
    scroll->wrap = ClipWrap::Once;
    scroll->curves = {{ClipProperty::PositionY, {{0, 300}, {1, -300}}}, {ClipProperty::Alpha, {{0, 0}, {0.5f, 1}, {1, 0}}}};
    auto list = std::make_shared<StateMachine>();
    list->layers.push_back({"Base", {{"scroll", scroll, ""}}, ""});

    std::vector<StateAnimator*> lanes;
    for (int lane = 0; lane < 4; ++lane) {
        auto& object = game.MakeObject("receptor");
        object.AddComponent<SpriteRenderer>();
        auto& animator = object.AddComponent<StateAnimator>();
        animator.stateMachine = receptor;
        lanes.push_back(&animator);
    }
    auto& cellObject = game.MakeObject("cell");
    cellObject.AddComponent<SpriteRenderer>();
    auto& cell = cellObject.AddComponent<StateAnimator>();
    cell.stateMachine = list;
    // At speed 0 the cell moves only when Play gives it a new position, which is the scrubbing to
    // be measured.
    cell.speed = 0.0f;
    // Built before the counting starts, so the cost of making the key stays out of the result.
    static const StateKey kScroll("scroll");

    // Restarts one lane per frame in turn. The lane repeats every 4 frames and the choice of state
    // every 3, so within 12 frames each lane has played both "Pressed" and "Activated".
    auto frame = [&](int i) {
        StateAnimator& lane = *lanes[static_cast<std::size_t>(i % 4)];
        lane.Play(i % 3 == 0 ? "Activated" : "Pressed");
        lane.speed = 1.0f;
        // Walks through ten positions from 0 to 0.9; frame 27, for example, gives 0.7.
        cell.Play(kScroll, StateAnimator::kAnyLayer, static_cast<float>(i % 10) / 10.0f);
        (void)lane.IsInState("Activated");
        game.StepFrames(1);
    };
    // Warms up with more than the 12 frames that cover all lanes and states and with three rounds
    // of the cell's positions, so first-use allocations happen before the count.
    for (int i = 0; i < 30; ++i) frame(i);
    testing_support::StartCountingAllocations();
    // Nothing but these frames may run while counting, because an allocation by the test itself
    // would count too.
    for (int i = 0; i < 240; ++i) frame(i);
    // The limit is exactly zero, so even a single allocation in 240 frames fails.
    EXPECT_EQ(testing_support::StopCountingAllocations(), 0);
}

}  // namespace
