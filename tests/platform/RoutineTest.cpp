/*
 * Pins down when the engine resumes coroutine routines, by recording the frame number at each
 * step. Script and Holder supply the routines; the tests start them, step a headless game and
 * compare the frames noted. The cases cover waits for time, frames, conditions, operations and
 * other routines, then stopping, destruction of the owner, exceptions and the lifetime of captured
 * values. A routine runs inside StartRoutine up to its first wait, so a flag a test sets
 * afterwards takes effect in a later frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/Engine.h"
#include "platform/Routine.h"
#include "support/HeadlessGame.h"

using namespace platform;
using testing_support::HeadlessGame;

namespace {

// An operation that ends when the test sets done, so the frame of completion is known.
struct Op final : AsyncOperation {
    bool done = false;
    bool IsDone() const override { return done; }
};

class Script : public Component {
public:
    std::vector<std::uint64_t> marks;  // frame numbers at each step
    bool flag = false;
    // Shared, so that the waiting routine and the test see the same object.
    std::shared_ptr<Op> op = std::make_shared<Op>();

    void Mark() { marks.push_back(gameObject().engine().FrameCount()); }

    Routine Seconds(double s) {
        Mark();
        co_await WaitSeconds(s);
        Mark();
    }
    Routine Frames() {
        co_await WaitNextFrame();
        Mark();
        co_await WaitNextFrame();
        Mark();
    }
    Routine Until() {
        co_await WaitUntil([this] { return flag; });
        Mark();
    }
    Routine ForOp() {
        co_await WaitFor(op);
        Mark();
    }
    Routine Inner() {
        co_await WaitSeconds(0.5);
        Mark();
    }
    Routine Outer() {
        // The outer routine goes on in the very frame in which the inner one ends, so each pair of
        // marks is equal.
        co_await Inner();
        Mark();
        co_await Inner();
        Mark();
    }
    Routine Throws() {
        // The wait comes first so that the exception is thrown while the engine resumes the
        // routine, not inside the StartRoutine call.
        co_await WaitNextFrame();
        throw std::runtime_error("routine broke");
    }
    Routine Forever() {
        // Has no end of its own: it runs until it is stopped or its owner is destroyed.
        for (;;) {
            co_await WaitNextFrame();
            Mark();
        }
    }
};

}  // namespace

TEST(Routines, WaitSecondsLandsOnTheExactFrame) {
    struct Case {
        int fps;
        double seconds;
        std::uint64_t startFrame;
        std::uint64_t resumeFrame;
    };
    // Started during frame f (time f/fps); resumes in the first frame whose time is at least
    // start + seconds.
    const Case cases[] = {
        {60, 1.0, 1, 61}, {60, 0.5, 10, 40}, {60, 0.01, 1, 2}, {1000, 0.25, 5, 255}, {30, 2.0, 3, 63},
    };
    for (const Case& c : cases) {
        HeadlessGame game(c.fps);
        auto& script = game.MakeObject("s").AddComponent<Script>();
        game.StepFrames(static_cast<int>(c.startFrame));
        script.StartRoutine(script.Seconds(c.seconds), "wait");
        // The bound of 10000 ends a wait that never resumes; the longest one here takes 250
        // frames.
        game.RunUntil([&] { return script.marks.size() == 2; }, 10000);
        ASSERT_EQ(script.marks.size(), 2u);
        EXPECT_EQ(script.marks[0], c.startFrame) << "runs at once up to the first wait";
        EXPECT_EQ(script.marks[1], c.resumeFrame) << c.fps << " fps, " << c.seconds << " s";
    }
}

TEST(Routines, FrameConditionAndOperationWaits) {
    HeadlessGame game;
    auto& script = game.MakeObject("s").AddComponent<Script>();
    game.StepFrames(1);
    script.StartRoutine(script.Frames(), "frames");
    game.StepFrames(3);
    // Started in frame 1, so the two waits end in frames 2 and 3; the third step leaves the game
    // at frame 4.
    EXPECT_EQ(script.marks, (std::vector<std::uint64_t>{2, 3}));

    script.marks.clear();
    script.StartRoutine(script.Until(), "until");
    script.StartRoutine(script.ForOp(), "op");
    game.StepFrames(5);
    EXPECT_TRUE(script.marks.empty());
    script.flag = true;
    game.StepFrames(1);
    script.op->done = true;
    game.StepFrames(1);
    // Five idle steps lead from frame 4 to 9. The flag is then seen in frame 10 and the finished
    // operation in frame 11.
    EXPECT_EQ(script.marks, (std::vector<std::uint64_t>{10, 11}));
}

TEST(Routines, AwaitingARoutineRunsItToItsEnd) {
    HeadlessGame game;  // 60 fps
    auto& script = game.MakeObject("s").AddComponent<Script>();
    game.StepFrames(1);
    script.StartRoutine(script.Outer(), "outer");
    game.StepFrames(100);
    // Half a second is 30 frames, so the first Inner ends at 1 + 30 = 31. The second starts in
    // that same frame and ends at 61, with no frame lost between them.
    EXPECT_EQ(script.marks, (std::vector<std::uint64_t>{31, 31, 61, 61}));
}

TEST(Routines, StopOneStopAllAndOwnerDestroyed) {
    HeadlessGame game;
    auto& script = game.MakeObject("s").AddComponent<Script>();
    const RoutineId a = script.StartRoutine(script.Forever(), "a");
    script.StartRoutine(script.Forever(), "b");
    game.StepFrames(2);
    // Two routines over two frames give 4 marks. With one stopped, two more frames add 2, and
    // after StopAllRoutines the count stays at 6.
    EXPECT_EQ(script.marks.size(), 4u);
    script.StopRoutine(a);
    game.StepFrames(2);
    EXPECT_EQ(script.marks.size(), 6u);
    script.StopAllRoutines();
    game.StepFrames(2);
    EXPECT_EQ(script.marks.size(), 6u);

    auto& other = game.MakeObject("o").AddComponent<Script>();
    other.StartRoutine(other.Forever(), "c");
    game.StepFrames(1);
    game.engine().Destroy(other.gameObject());
    game.StepFrames(3);
    // The count covers the whole engine, so it also proves that a and b are gone.
    EXPECT_EQ(game.engine().Routines().RunningCount(), 0u);
}

TEST(Routines, ThrowingRoutineEndsAndIsLoggedWithItsName) {
    HeadlessGame game;
    auto& script = game.MakeObject("thrower").AddComponent<Script>();
    script.StartRoutine(script.Throws(), "risky");
    script.StartRoutine(script.Forever(), "steady");
    game.StepFrames(3);
    // One mark in each of the three frames: the exception ends its own routine and costs the other
    // no frame.
    EXPECT_EQ(script.marks.size(), 3u) << "the other routine goes on";
    EXPECT_NE(game.LogText().find("routine 'risky': routine broke"), std::string::npos) << game.LogText();
    EXPECT_EQ(game.engine().Routines().RunningCount(), 1u);
}

namespace {

// Owns a shared value across a wait, as the video and week scripts do.
class Holder : public Component {
public:
    std::shared_ptr<int> value = std::make_shared<int>(0);
    long countAfterWait = 0;
    Routine Named() {
        auto local = value;
        auto ready = [local] { return *local == 1; };  // named: see WaitUntil on GCC 12
        // The condition is passed as a named object, so the routine's frame keeps its own copy
        // besides any the wait makes. The count is taken after the wait's temporary is gone.
        co_await WaitUntil(ready);
        countAfterWait = value.use_count();
    }
    Routine Pointer() {
        auto local = value;
        // The raw pointer adds no owner; local keeps the number alive for as long as the routine
        // waits.
        co_await WaitUntil([p = local.get()] { return *p == 2; });
        countAfterWait = value.use_count();
    }
};

}  // namespace

TEST(Routines, WhatAWaitConditionHoldsIsReleasedExactlyOnce) {
    HeadlessGame game;
    auto& holder = game.MakeObject("h").AddComponent<Holder>();
    holder.StartRoutine(holder.Named(), "named");
    // Two frames with the condition still false, so it is checked and kept across frames before it
    // comes true.
    game.StepFrames(2);
    *holder.value = 1;
    game.StepFrames(1);
    // A copy that leaked would make this 4, and one released twice would make it too low.
    EXPECT_EQ(holder.countAfterWait, 3) << "the member, the local and the named lambda";
    // The finished routine's frame is destroyed, taking the local and the lambda with it, so just
    // the member is left.
    EXPECT_EQ(holder.value.use_count(), 1);
    // The number is still 1 here and the condition wants 2, so the routine really waits.
    holder.StartRoutine(holder.Pointer(), "pointer");
    *holder.value = 2;
    game.StepFrames(1);
    // The member and the local: the lambda holds no share this time.
    EXPECT_EQ(holder.countAfterWait, 2);
    EXPECT_EQ(holder.value.use_count(), 1);
}
