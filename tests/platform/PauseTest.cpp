/*
 * Checks what stands still during a pause and what goes on: frame hooks, routine waits and tweens.
 * Ticker components count their frames, log the pause and resume calls they get and note the frame
 * on which a timed wait ended. The tests step a HeadlessGame by hand and compare frame counts, so
 * a frame gained or lost around a pause shows up. Whether an object stands depends on its own
 * process mode, its parents' modes and the engine's pause flag; a tween follows the object it is
 * aimed at.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Routine.h"
#include "platform/Tween.h"
#include "support/HeadlessGame.h"

using namespace platform;
using testing_support::HeadlessGame;

namespace {

// Counts its frame hooks, logs pause changes and runs one timed wait.
class Ticker : public Component {
public:
    explicit Ticker(std::vector<std::string>* log = nullptr, std::string tag = {}) : log_(log), tag_(std::move(tag)) {}
    // A copy keeps the same log pointer and tag, so its lines cannot be told from those of the
    // original.
    Ticker(const Ticker&) = default;

    int frames = 0;
    int lateFrames = 0;
    bool started = false;
    // 0 means the wait has not ended yet.
    std::uint64_t waitEndedOn = 0;
    std::function<void()> onFrame;  // runs once, in the next OnFrame

    Routine Wait(double seconds) {
        co_await WaitSeconds(seconds);
        waitEndedOn = gameObject().engine().FrameCount();
    }

protected:
    void OnFirstActive() override { started = true; }
    void OnFrame() override {
        ++frames;
        // The field is emptied before the function is called, so it runs once, and it may set a
        // new onFrame for the next frame without losing it.
        if (onFrame) std::exchange(onFrame, nullptr)();
    }
    void OnLateFrame() override { ++lateFrames; }
    void OnPause() override { Add("pause"); }
    void OnResume() override { Add("resume"); }

private:
    void Add(const char* what) {
        if (log_) log_->push_back(tag_ + "." + what);
    }
    // Not owned. Null, the default, means pause changes are not logged.
    std::vector<std::string>* log_;
    std::string tag_;
};

}  // namespace

TEST(Pause, ProcessModesDecideWhoStandsAndChildrenInheritThem) {
    // stage (Inherit) > notes (Inherit), overlay (Always); menu (Paused subtree) > button (Always)
    HeadlessGame game;
    std::vector<std::string> log;
    auto& stage = game.MakeObject("stage");
    auto& notes = game.MakeObject("notes", &stage.transform);
    auto& overlay = game.MakeObject("overlay", &stage.transform);
    overlay.SetProcessMode(ProcessMode::Always);
    auto& menu = game.MakeObject("menu");
    auto& button = game.MakeObject("button", &menu.transform);
    button.SetProcessMode(ProcessMode::Always);
    auto& stageTicker = stage.AddComponent<Ticker>(&log, "stage");
    auto& noteTicker = notes.AddComponent<Ticker>(&log, "notes");
    auto& overlayTicker = overlay.AddComponent<Ticker>(&log, "overlay");
    auto& menuTicker = menu.AddComponent<Ticker>(&log, "menu");
    auto& buttonTicker = button.AddComponent<Ticker>(&log, "button");
    game.StepFrames(2);

    game.engine().SetPaused(true);
    EXPECT_EQ(log, (std::vector<std::string>{"stage.pause", "notes.pause", "menu.pause"})) << "at once, parents first";
    EXPECT_TRUE(notes.PausedInHierarchy());
    EXPECT_FALSE(overlay.PausedInHierarchy());
    game.StepFrames(3);
    EXPECT_EQ(stageTicker.frames, 2);
    EXPECT_EQ(noteTicker.frames, 2);
    EXPECT_EQ(noteTicker.lateFrames, 2);
    EXPECT_EQ(overlayTicker.frames, 5);

    log.clear();
    // Set while the engine is still paused, so the menu goes from one reason to stand to the other
    // without a resume between. It logs nothing here, not even a second pause.
    menu.SetProcessMode(ProcessMode::Paused);  // a subtree pause, whatever the engine says
    game.engine().SetPaused(false);
    EXPECT_EQ(log, (std::vector<std::string>{"stage.resume", "notes.resume"})) << "the menu still stands";
    game.StepFrames(3);
    EXPECT_EQ(noteTicker.frames, 5);
    EXPECT_EQ(menuTicker.frames, 2);
    // 2 frames before the pause, 3 during it and 3 after it: the button missed none.
    EXPECT_EQ(buttonTicker.frames, 8) << "Always runs under a paused parent";

    // Moving an object under a paused parent makes it stand; new objects inherit at once.
    log.clear();
    // The engine itself is running by now, so the notes stand only because of their new parent's
    // mode.
    notes.transform.SetParent(&menu.transform);
    EXPECT_EQ(log, std::vector<std::string>{"notes.pause"});
    auto& late = game.MakeObject("late", &menu.transform);
    auto& lateTicker = late.AddComponent<Ticker>();
    game.StepFrames(2);
    EXPECT_FALSE(lateTicker.started) << "its first activation waits for the pause to end";
    menu.SetProcessMode(ProcessMode::Inherit);
    // The first activation and the first OnFrame both fall in this one step, so the two frames
    // spent standing are not made up later.
    game.StepFrames(1);
    EXPECT_TRUE(lateTicker.started);
    EXPECT_EQ(lateTicker.frames, 1);

    // A clone keeps its template's mode.
    GameObject& copy = game.engine().Instantiate(overlay);
    EXPECT_EQ(copy.GetProcessMode(), ProcessMode::Always);
}

TEST(Pause, WaitsAndTweensStandWithTheirOwnerAndRunOnScaledTime) {
    HeadlessGame game(60);
    auto& stage = game.MakeObject("stage");
    auto& overlay = game.MakeObject("overlay");
    overlay.SetProcessMode(ProcessMode::Always);
    auto& onStage = stage.AddComponent<Ticker>();
    auto& onOverlay = overlay.AddComponent<Ticker>();
    game.StepFrames(1);
    // Both waits start on frame 1 and need 60 running frames, so one that is never paused ends on
    // frame 61.
    onStage.StartRoutine(onStage.Wait(1.0), "stage wait");
    onOverlay.StartRoutine(onOverlay.Wait(1.0), "overlay wait");
    float stageValue = 0, overlayValue = 0, loose = 0;
    TweenManager& tweens = game.engine().Tweens();
    tweens.Value(0, 60, 1.0f, [&](float v) { stageValue = v; }).SetEase(Ease::Linear).SetTarget(stage);
    tweens.Value(0, 60, 1.0f, [&](float v) { overlayValue = v; }).SetEase(Ease::Linear).SetTarget(overlay);
    tweens.Value(0, 60, 1.0f, [&](float v) { loose = v; }).SetEase(Ease::Linear);

    game.StepFrames(30);  // frames 2-31: half a second
    game.engine().SetPaused(true);
    const float stageAtPause = stageValue;
    game.StepFrames(120);  // two seconds standing
    EXPECT_GT(stageAtPause, 0.0f);
    EXPECT_FLOAT_EQ(stageValue, stageAtPause);
    EXPECT_FLOAT_EQ(loose, stageAtPause) << "a tween aimed at nothing follows the engine's pause";
    EXPECT_FLOAT_EQ(overlayValue, 60.0f);
    EXPECT_EQ(onOverlay.waitEndedOn, 61u);
    EXPECT_EQ(onStage.waitEndedOn, 0u);
    game.engine().SetPaused(false);
    game.StepFrames(30);
    // 30 frames ran up to frame 31, 120 stood up to 151, and the 30 still owed end on 181.
    EXPECT_EQ(onStage.waitEndedOn, 181u) << "the paused two seconds do not count";
    EXPECT_LT(stageValue, 60.0f) << "the tween lost as much time as the wait";
    // The tween was made between frames and gets to its end one running frame after the wait, on
    // frame 182.
    game.StepFrames(1);
    EXPECT_FLOAT_EQ(stageValue, 60.0f);

    // Half speed: a wait and a tween of one second both take two seconds, ending together.
    game.engine().timeScale = 0.5f;
    std::uint64_t from = 0, tweenEndedOn = 0;
    // Both are started from inside a frame, so they share one starting frame. Started between
    // frames, the tween would end a frame after the wait, as it did above.
    onStage.onFrame = [&] {
        from = game.engine().FrameCount();
        onStage.StartRoutine(onStage.Wait(1.0), "slow wait");
        tweens.DelayedCall(1.0f, [&] { tweenEndedOn = game.engine().FrameCount(); }).SetTarget(stage);
    };
    // At half speed a frame of 1/60 s counts as 1/120 s, so one second takes 120 frames; 200 leave
    // room for both to end.
    game.StepFrames(200);
    EXPECT_EQ(onStage.waitEndedOn, from + 120);
    EXPECT_EQ(tweenEndedOn, from + 120);
}

TEST(Pause, ASceneLoadEndsThePause) {
    HeadlessGame game;
    int built = 0;
    game.engine().RegisterScene(0, "Next", [&built](Engine&) { ++built; });
    game.engine().SetPaused(true);
    // The load is asked for while the engine is paused and still goes through: the scene is built
    // within the next step, and objects made after it do not stand.
    game.engine().LoadScene(0);
    game.StepFrames(1);
    EXPECT_EQ(built, 1);
    EXPECT_FALSE(game.engine().IsPaused());
    EXPECT_FALSE(game.MakeObject("fresh").PausedInHierarchy());
}
