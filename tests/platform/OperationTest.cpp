/*
 * Tests how routines wait on operations: a Waiter component awaits an operation held in its own
 * fields and records the result and the frame on which it went on, while the test ends that
 * operation through its CompletionSource. The tests step a HeadlessGame by hand, so the moment a
 * routine resumes is checked as an exact frame number. The operation must be in its field before
 * the routine is started, because the body runs at once up to its first unfinished wait. Later
 * tests cover endings from another thread, polite stops and kills.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/Engine.h"
#include "platform/Operation.h"
#include "platform/Routine.h"
#include "support/HeadlessGame.h"

using namespace platform;
using testing_support::HeadlessGame;

namespace {

// Awaits operations and writes down what it got and when.
class Waiter : public Component {
public:
    Operation<int> op;
    Operation<> done;
    OperationResult<int> got;
    // Stays 0 until a routine has gone on. The tests step at least one frame before they start a
    // routine, so a real resume is never 0.
    std::uint64_t resumedOn = 0;
    bool afterWait = false;
    bool sawStop = false;
    std::vector<std::string> steps;

    Routine AwaitInt() {
        got = co_await op;
        resumedOn = gameObject().engine().FrameCount();
    }
    Routine AwaitVoid() {
        OperationResult<void> result = co_await done;
        steps.push_back(result.Succeeded() ? "ok" : result.Stopped() ? "stopped" : "failed");
    }
    // A stop request cuts the ten seconds short but does not end the routine: the lines after the
    // wait still run, so the body has to ask StopRequested and return by itself. That question
    // costs no frame, so resumedOn is the frame on which the wait ended.
    Routine LongWait() {
        co_await WaitSeconds(10.0);
        afterWait = true;
        sawStop = co_await StopRequested();
        resumedOn = gameObject().engine().FrameCount();
        if (sawStop) co_return;
        steps.push_back("not skipped");
    }
    Routine Cutscene() {
        OperationResult<void> video = co_await done;  // the video
        steps.push_back(video.Stopped() ? "video skipped" : "video ended");
        if (co_await StopRequested()) {
            co_await WaitSeconds(0.5);  // a fade out still runs after a skip
            steps.push_back("faded out");
            co_return;
        }
        steps.push_back("next scene");
    }
};

}  // namespace

TEST(Operations, ARoutineGetsTheValueTheErrorOrTheStopTheFrameAfterTheEnd) {
    enum class End { Value, Error, Stopped };
    // A new game for each ending restarts the frame count: one step, then five with the operation
    // still open, bring it to 6, and the step after the ending makes it 7.
    for (End end : {End::Value, End::Error, End::Stopped}) {
        HeadlessGame game;
        auto& waiter = game.MakeObject("w").AddComponent<Waiter>();
        CompletionSource<int> source;
        waiter.op = source.GetOperation();
        game.StepFrames(1);
        waiter.StartRoutine(waiter.AwaitInt(), "await");
        game.StepFrames(5);
        EXPECT_EQ(waiter.resumedOn, 0u);
        EXPECT_FALSE(waiter.op.IsDone());
        switch (end) {
            case End::Value: EXPECT_TRUE(source.SetResult(42)); break;
            case End::Error: EXPECT_TRUE(source.SetError("clip.ogv could not be decoded")); break;
            case End::Stopped: EXPECT_TRUE(source.SetStopped()); break;
        }
        // The refused call must also leave the first ending intact: in the Value round the routine
        // still gets 42, not 7.
        EXPECT_FALSE(source.SetResult(7)) << "the first ending wins";
        game.StepFrames(1);
        EXPECT_EQ(waiter.resumedOn, 7u);
        EXPECT_EQ(waiter.got.Succeeded(), end == End::Value);
        EXPECT_EQ(waiter.got.Failed(), end == End::Error);
        EXPECT_EQ(waiter.got.Stopped(), end == End::Stopped);
        if (end == End::Value) {
            EXPECT_EQ(waiter.got.Value(), 42);
        } else {
            // Value can be read only after a success. After an error or a stop it throws, so a
            // caller has to look at how the operation ended first.
            EXPECT_THROW(waiter.got.Value(), std::logic_error);
        }
        if (end == End::Error) {
            EXPECT_EQ(waiter.got.Error(), "clip.ogv could not be decoded");
        }
    }
}

TEST(Operations, AnEndedOperationDoesNotWaitAndANeverMadeOneReadsAsFailed) {
    HeadlessGame game;
    auto& waiter = game.MakeObject("w").AddComponent<Waiter>();
    game.StepFrames(1);
    waiter.op = CompletedOperation(5);
    waiter.StartRoutine(waiter.AwaitInt(), "await");
    EXPECT_EQ(waiter.resumedOn, 1u) << "no frame passes";
    EXPECT_EQ(waiter.got.Value(), 5);

    // No CompletionSource stands behind an empty operation, so nothing could ever end it. It reads
    // as failed, with a message, instead of leaving the routine waiting forever.
    waiter.op = {};
    waiter.StartRoutine(waiter.AwaitInt(), "await nothing");
    EXPECT_TRUE(waiter.got.Failed());
    EXPECT_FALSE(waiter.got.Error().empty());

    waiter.done = FailedOperation("no network");
    waiter.StartRoutine(waiter.AwaitVoid(), "void");
    EXPECT_EQ(waiter.steps, std::vector<std::string>{"failed"});
}

TEST(Operations, BackgroundWorkEndsFromAnotherThreadAndAHeadlessRunHoldsTheFrameOnlyForIt) {
    HeadlessGame game(60, HeadlessGame::BackgroundWork::Awaited);
    auto& waiter = game.MakeObject("w").AddComponent<Waiter>();
    game.StepFrames(1);

    // Work that ends through the frame loop (an ad, a video) is never blocked on.
    CompletionSource<> frameLoopWork;
    waiter.done = frameLoopWork.GetOperation();
    waiter.StartRoutine(waiter.AwaitVoid(), "frame loop work");
    game.StepFrames(3);
    EXPECT_TRUE(waiter.steps.empty());
    frameLoopWork.SetResult();
    game.StepFrames(1);
    EXPECT_EQ(waiter.steps, std::vector<std::string>{"ok"});

    // The Background mark is what makes a game set to Awaited hold its frame. The source above was
    // made without it, and three frames went by while it was open.
    CompletionSource<int> download(Completion::Background);
    waiter.op = download.GetOperation();
    waiter.StartRoutine(waiter.AwaitInt(), "download");
    // The thread works on its own copy of the source, yet ends the operation the waiter holds:
    // copies share one state.
    std::thread worker([download]() mutable {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        download.SetProgress(0.5f);
        download.SetResult(99);
    });
    // One step is enough although the worker sleeps for 20 ms, because the frame does not finish
    // before the result is in and the routine has resumed. The join must still come before the
    // thread object is destroyed.
    game.StepFrames(1);
    worker.join();
    EXPECT_EQ(waiter.resumedOn, game.engine().FrameCount()) << "the frame waited for the worker";
    EXPECT_EQ(waiter.got.Value(), 99);
}

TEST(Operations, APoliteStopEndsTheWaitInProgressAndTheRoutineChoosesHowToFinish) {
    HeadlessGame game;
    auto& waiter = game.MakeObject("w").AddComponent<Waiter>();
    game.StepFrames(1);
    const RoutineId id = waiter.StartRoutine(waiter.LongWait(), "long wait");
    game.StepFrames(10);
    waiter.RequestRoutineStop(id);
    EXPECT_TRUE(game.engine().Routines().IsStopRequested(id));
    EXPECT_FALSE(waiter.afterWait);
    // The wait began on frame 1 and ten more were stepped, so this is frame 12. Left alone, the
    // wait would have lasted until frame 601.
    game.StepFrames(1);
    EXPECT_TRUE(waiter.afterWait);
    EXPECT_TRUE(waiter.sawStop);
    EXPECT_EQ(waiter.resumedOn, 12u);
    EXPECT_TRUE(waiter.steps.empty());

    // Not asked: the same routine runs its whole wait.
    waiter.afterWait = false;
    waiter.StartRoutine(waiter.LongWait(), "long wait");
    // Ten seconds at 60 frames a second are 600 frames: 599 leave the routine waiting and the next
    // one ends it. The request made to the earlier routine does not carry over to this one.
    game.StepFrames(599);
    EXPECT_FALSE(waiter.afterWait);
    game.StepFrames(1);
    EXPECT_EQ(waiter.steps, std::vector<std::string>{"not skipped"});
}

TEST(Operations, APoliteStopAsksTheAwaitedOperationToEndAndAKillDoesNot) {
    HeadlessGame game;
    auto& waiter = game.MakeObject("w").AddComponent<Waiter>();
    game.StepFrames(1);

    CompletionSource<> video;
    int stopAsks = 0;
    // The handler runs inside RequestRoutineStop, before another frame is stepped. It ends the
    // operation itself, and the routine sees the stopped result on the next frame.
    video.OnStopRequested([&stopAsks, video]() mutable {
        ++stopAsks;
        video.SetStopped();  // the player closes at once
    });
    waiter.done = video.GetOperation();
    const RoutineId skipped = waiter.StartRoutine(waiter.Cutscene(), "cutscene");
    game.StepFrames(5);
    waiter.RequestRoutineStop(skipped);
    waiter.RequestRoutineStop(skipped);
    EXPECT_EQ(stopAsks, 1);
    game.StepFrames(1);
    EXPECT_EQ(waiter.steps, std::vector<std::string>{"video skipped"});
    // The fade's 0.5 seconds are 30 frames. This wait began after the stop request, so it is not
    // cut short: a request ends only the wait in progress.
    game.StepFrames(30);
    EXPECT_EQ(waiter.steps, (std::vector<std::string>{"video skipped", "faded out"}));

    // A kill: nothing more of the routine runs and the operation is left alone.
    waiter.steps.clear();
    CompletionSource<> second;
    second.OnStopRequested([&stopAsks] { ++stopAsks; });
    waiter.done = second.GetOperation();
    const RoutineId killed = waiter.StartRoutine(waiter.Cutscene(), "cutscene");
    game.StepFrames(2);
    // The routine is dropped where it waits, so the result set below has nothing left to resume,
    // and the stop handler is not called.
    waiter.StopRoutine(killed);
    second.SetResult();
    game.StepFrames(5);
    EXPECT_TRUE(waiter.steps.empty());
    EXPECT_EQ(stopAsks, 1);
    EXPECT_FALSE(game.engine().Routines().IsRunning(killed));
}
