/*
 * Drives content::LoadingTransition in a headless game to pin down what happens when the player
 * leaves a scene. LoadScene is static: it takes the engine, shows the loading screen of the
 * transition in the scene if there is one, releases or keeps the held song as told, and leaves the
 * scene load to the next frame step. The held song is a static member too, so a test that sets it
 * has to clear it again. The last test covers the progress bar, which must follow the transition
 * it belongs to and ignore a copy.
 */
#include <gtest/gtest.h>

#include <memory>

#include "content/LoadingTransition.h"
#include "content/SceneId.h"
#include "platform/Engine.h"
#include "support/HeadlessGame.h"

using content::HeldSong;
using content::LoadingTransition;
using content::SceneId;
using testing_support::HeadlessGame;

TEST(LoadingTransition, EveryWayOutShowsTheLoadingScreenReleasesWhenAskedAndLoadsTheScene) {
    struct Case {
        SceneId scene;
        HeldSong held;
        bool released;
    };
    for (const Case c : {Case{SceneId::Menu, HeldSong::Release, true}, Case{SceneId::Song, HeldSong::Keep, false}}) {
        HeadlessGame game;
        platform::Engine& engine = game.engine();
        // Minus one means that neither loader ran. The loaders store 0 for the menu and 1 for the
        // song, which must equal the build indices compared below.
        int loaded = -1;
        engine.RegisterScene(content::BuildIndex(SceneId::Menu), "Menu", [&loaded](platform::Engine&) { loaded = 0; });
        engine.RegisterScene(content::BuildIndex(SceneId::Song), "Song", [&loaded](platform::Engine&) { loaded = 1; });
        auto& transition = game.MakeObject("Loading Transition").AddComponent<LoadingTransition>();
        auto& screen = game.MakeObject("Loading Screen", &transition.transform());
        screen.SetActive(false);
        transition.CanvasLoading = &screen;
        bool releasedNow = false;
        LoadingTransition::songAsyncOperation = {std::make_shared<int>(1), [&releasedNow] { releasedNow = true; }};

        LoadingTransition::LoadScene(engine, c.scene, c.held);
        EXPECT_TRUE(screen.ActiveSelf());
        EXPECT_EQ(releasedNow, c.released);
        EXPECT_EQ(loaded, -1) << "the load waits for the end of the frame";
        game.StepFrames(1);
        EXPECT_EQ(loaded, content::BuildIndex(c.scene));
        // In the Keep case the static operation still holds a callback that refers to releasedNow,
        // a local of this pass, so it is let go before that variable goes out of scope.
        LoadingTransition::songAsyncOperation.Release();
    }
}

TEST(LoadingTransition, WithoutATransitionTheSceneStillLoads) {
    HeadlessGame game;
    int loads = 0;
    game.engine().RegisterScene(content::BuildIndex(SceneId::Menu), "Menu", [&loads](platform::Engine&) { ++loads; });
    LoadingTransition::LoadScene(game.engine(), SceneId::Menu, HeldSong::Release);
    game.StepFrames(1);
    EXPECT_EQ(loads, 1);
}

// A copy of the transition is told the progress without moving the original's bar: the
// original's own listener is not among the copy's.
TEST(LoadingTransition, ACopyDoesNotReportProgressOnTheOriginalsBar) {
    HeadlessGame game;
    auto& transition = game.MakeObject("Loading Transition").AddComponent<LoadingTransition>();
    platform::GameObject& bar = game.MakeObject("Loading Bar", &transition.transform());
    transition.LoadingBar = &bar.transform;
    game.StepFrames(1);  // first activation: the transition listens to its own progress
    transition.ReportProgress(0.25f);
    ASSERT_FLOAT_EQ(bar.transform.localScale.x, 0.25f);
    LoadingTransition copy(transition);
    copy.ReportProgress(0.75f);
    EXPECT_FLOAT_EQ(bar.transform.localScale.x, 0.25f) << "the copy reached the original's bar";
    // The original must still drive its own bar after being copied: 0.25 becomes 0.5, not the
    // copy's 0.75.
    transition.ReportProgress(0.5f);
    EXPECT_FLOAT_EQ(bar.transform.localScale.x, 0.5f);
}
