/*
 * Checks tweens and sequences by stepping a headless game a fixed number of frames and comparing
 * values, callback counts and frame numbers with times worked out by hand. The rate given to
 * HeadlessGame sets the time per frame, so 10 means 0.1 s a step. A tween made between steps
 * spends its first frame without moving, which is why several tests step one frame more than the
 * time they want to cover. Each tween test builds its own game, so no tween carries over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/Ease.h"
#include "platform/Engine.h"
#include "platform/Tween.h"
#include "platform/TweenHelpers.h"
#include "support/HeadlessGame.h"

using namespace platform;
using testing_support::HeadlessGame;

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    // The loop walks the enum's numeric range, so a curve is covered only if it lies between
    // Linear and InOutBounce. The ends are compared exactly, while the point at 0.37 only has to
    // be a finite number.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        const auto ease = static_cast<Ease>(e);
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f) << e;
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f) << e;
        EXPECT_TRUE(std::isfinite(Evaluate(ease, 0.37f))) << e;
    }
    // At half time OutQuad gives 1 - 0.5 × 0.5 = 0.75 and InQuad 0.5 × 0.5 = 0.25, so swapped
    // curves would show here.
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.3f), 0.3f);
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

TEST(Tweens, ValueTweenReachesItsEndAndCompletesOnce) {
    HeadlessGame game(10);
    // -1 lies outside the range 0 to 10, so it shows that the setter has not run yet.
    float value = -1;
    int completions = 0;
    game.engine().Tweens().Value(0, 10, 1.0f, [&](float v) { value = v; }).SetEase(Ease::Linear).OnComplete([&] {
        ++completions;
    });
    game.StepFrames(1);  // made before the first frame: moves from the next one
    EXPECT_EQ(value, -1);
    game.StepFrames(5);
    EXPECT_NEAR(value, 5.0f, 1e-4);
    game.StepFrames(5);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_EQ(completions, 1);
    game.StepFrames(5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(game.engine().Tweens().ActiveCount(), 0u);
}

TEST(Tweens, DelayedCallFiresWithRoutineTiming) {
    HeadlessGame game(60);
    std::uint64_t firedOn = 0;
    game.StepFrames(10);
    game.engine().Tweens().DelayedCall(2.0f, [&] { firedOn = game.engine().FrameCount(); });
    game.StepFrames(200);
    EXPECT_EQ(firedOn, 131u);  // frame 10 + 120 frames of 1/60 s, counted from frame 11
}

TEST(Tweens, KillAllSkipsCompletionsAndKillTargetOnlyTouchesItsTarget) {
    HeadlessGame game;
    auto& a = game.MakeObject("a");
    auto& b = game.MakeObject("b");
    int completions = 0;
    DoScale(a.transform, {2, 2, 2}, 1.0f).OnComplete([&] { ++completions; });
    DoScale(b.transform, {3, 3, 3}, 1.0f).OnComplete([&] { ++completions; });
    game.StepFrames(10);
    // From here on only b's tween can finish: a stops part way, below 2, and its completion is
    // skipped.
    EXPECT_EQ(game.engine().Tweens().KillTarget(a), 1);
    game.StepFrames(100);
    EXPECT_EQ(completions, 1);
    EXPECT_LT(a.transform.localScale.x, 2.0f);
    EXPECT_FLOAT_EQ(b.transform.localScale.x, 3.0f);

    DoScale(a.transform, {5, 5, 5}, 1.0f).OnComplete([&] { ++completions; });
    game.engine().Tweens().DelayedCall(0.1f, [&] { ++completions; });
    // The kill has to land before the 0.1 s delay runs out, or the delayed call would raise the
    // count to 2.
    game.StepFrames(3);
    game.engine().Tweens().KillAll();
    game.StepFrames(100);
    EXPECT_EQ(completions, 1);
}

TEST(Tweens, TweenDiesWithItsTarget) {
    HeadlessGame game;
    auto& a = game.MakeObject("a");
    bool completed = false;
    DoLocalMoveX(a.transform, 5, 1.0f).OnComplete([&] { completed = true; });
    game.StepFrames(5);
    game.engine().Destroy(a);
    game.StepFrames(100);
    EXPECT_FALSE(completed);
    EXPECT_EQ(game.engine().Tweens().ActiveCount(), 0u);
}

TEST(Tweens, EndlessRestartingSequenceStartsEachLoopFromTheBeginning) {
    // Like the health icon pulse: a pause, then a scale back to 1; each loop starts at 1.25.
    HeadlessGame game(100);
    auto& icon = game.MakeObject("icon");
    icon.transform.localScale = {1.25f, 1.25f, 1};
    auto& sequence = game.engine().Tweens().NewSequence();
    sequence.AppendInterval(0.5f).Append(DoScale(icon.transform, {1, 1, 1}, 0.15f)).SetLoops(-1, LoopType::Restart);
    game.StepFrames(1);
    std::vector<float> samples;
    for (int frame = 0; frame < 65 * 4; ++frame) {
        game.StepFrames(1);
        samples.push_back(icon.transform.localScale.x);
    }
    // Loop length 0.65 s = 65 frames at 100 fps. During each pause the icon is at 1.25.
    // Sample i is taken 0.01 × (i + 1) s into the sequence.
    for (int loop = 0; loop < 4; ++loop) {
        const auto at = [&](int i) { return samples[static_cast<std::size_t>(loop * 65 + i)]; };
        EXPECT_FLOAT_EQ(at(10), 1.25f) << loop;
        EXPECT_FLOAT_EQ(at(48), 1.25f) << loop;
        // Samples 52 and 56 fall at 0.53 s and 0.57 s, inside the scale that starts at 0.5 s.
        // Sample 63, at 0.64 s, is one frame before the loop ends; with OutQuad the scale is then
        // about 1.001.
        EXPECT_LT(at(56), at(52)) << loop;
        EXPECT_LT(at(63), 1.01f) << loop;
        EXPECT_GE(at(63), 1.0f) << loop;
    }
}

TEST(Tweens, LoopsCarryLeftoverTimeSoTheyDoNotDrift) {
    // A 0.3 s loop stepped at 1/7 s: after 1000 frames the phase must equal the exact time.
    HeadlessGame game(7);
    float value = 0;
    game.engine().Tweens().Value(0, 1, 0.3f, [&](float v) { value = v; }).SetEase(Ease::Linear).SetLoops(-1);
    game.StepFrames(1);
    game.StepFrames(1000);
    const double t = 1000.0 / 7.0;
    // 1000 / 7 s holds 476 whole loops and about 0.19 of the next. A loop lasts 2.1 frames, so
    // dropping the remainder at each wrap would stretch it to 3 frames and lose the phase.
    const double expected = std::fmod(t, 0.3) / 0.3;
    EXPECT_NEAR(value, expected, 1e-3);
}

TEST(Tweens, JoinedTweensRunTogetherAndYoyoReturns) {
    HeadlessGame game(10);
    auto& a = game.MakeObject("a");
    auto& b = game.MakeObject("b");
    auto& sequence = game.engine().Tweens().NewSequence();
    sequence.Append(DoLocalMoveX(a.transform, 1, 1.0f).SetEase(Ease::Linear))
        .Join(DoLocalMoveX(b.transform, 2, 1.0f).SetEase(Ease::Linear));
    // Joined tweens overlap, so the length is 1 s and not 2 s.
    EXPECT_FLOAT_EQ(sequence.DurationSeconds(), 1.0f);
    game.StepFrames(6);
    EXPECT_NEAR(a.transform.localPosition.x, 0.5f, 1e-4);
    EXPECT_NEAR(b.transform.localPosition.x, 1.0f, 1e-4);

    auto& c = game.MakeObject("c");
    DoLocalMoveX(c.transform, 1, 1.0f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    // One starting frame and 15 moving ones make 1.5 s: 1 s out, then half of the way back.
    game.StepFrames(16);
    EXPECT_NEAR(c.transform.localPosition.x, 0.5f, 1e-4);
    game.StepFrames(10);
    EXPECT_FLOAT_EQ(c.transform.localPosition.x, 0.0f);
}

TEST(Tweens, SequenceCallbacksFireAtTheirPlaceOncePerLoop) {
    HeadlessGame game(10);
    int calls = 0;
    auto& sequence = game.engine().Tweens().NewSequence();
    sequence.AppendInterval(0.5f).AppendCallback([&] { ++calls; }).AppendInterval(0.5f).SetLoops(3);
    game.StepFrames(5);  // 0.4 s into the first loop
    EXPECT_EQ(calls, 0);
    game.StepFrames(1);
    EXPECT_EQ(calls, 1);
    // At 3.5 s all three 1 s loops are over, with the callback run at 0.5, 1.5 and 2.5 s.
    game.StepFrames(30);
    EXPECT_EQ(calls, 3);
}
