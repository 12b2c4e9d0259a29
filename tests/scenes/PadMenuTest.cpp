// The game from launch with a gamepad alone, on the demo content in a real window (the dummy
// video driver in tests), every press through SDL's own event queue: a story week started from
// the story screen, its rewarded clip closed, its dialog read to the song; and the extras'
// download panel gone through to the credits.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <functional>

#include "ads/AdsOptions.h"
#include "content/DownloadPanel.h"
#include "content/SceneId.h"
#include "gameplay/Song.h"
#include "menu/MenuV2.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ads/AdNetwork.h"
#include "platform/assets/AssetPacks.h"
#include "platform/media/MediaBackend.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Selectable.h"
#include "scenes/Scenes.h"
#include "support/HeadlessGame.h"

namespace {

// Unset and empty variables are treated alike: both give "content" under the current working
// directory. The path is not checked here; SetUp() looks for content.json in it.
std::filesystem::path DemoContent() {
    const char* folder = std::getenv("BEATDUEL_DEMO_CONTENT");
    return folder && *folder ? std::filesystem::path(folder) : std::filesystem::current_path() / "content";
}

// The media backend feeds SDL's events into the engine the scenes run in. Pad() sends one press,
// WalkTo() steers by the name of the selected object, and MenuAtRest() waits out a scene change or
// a slide, so a test calls it before pressing on in a newly opened menu panel.
class PadMenu : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and the test body is not run, but TearDown still is, so
        // TearDown has to cope with media_ being null.
        if (!std::filesystem::exists(DemoContent() / "content.json")) GTEST_SKIP() << "no demo content";
        platform::media::MediaOptions options;
        options.display = platform::media::Display::Window;
        media_ = std::make_unique<platform::media::MediaBackend>(game_.engine(), options);
        ASSERT_NE(media_->GetGamepads(), nullptr);
        scenes::UseContent(DemoContent());
        scenes::RegisterScenes(game_.engine());
        // The limit is set through a static call and outlives this fixture, hence the default put
        // back in TearDown.
        platform::assets::AssetPacks::SetBandwidthLimit(0);
    }
    void TearDown() override {
        platform::assets::AssetPacks::SetBandwidthLimit(platform::assets::AssetPacks::kDefaultBandwidthBytesPerSecond);
        // Released while game_ is still alive, since the backend was built on its engine.
        media_.reset();
    }

    menu::MenuV2* Menu() const { return menu::MenuV2::Instance.Get(); }
    // Waits first for the menu scene and its MenuV2, then for the panels to stop. Each wait has
    // its own budget of `frames`, so the call may take twice that and two frames more. False means
    // one of them ran out.
    bool MenuAtRest(int frames = 2000) {
        if (!game_.RunUntil([this] { return game_.engine().ActiveSceneIndex() == content::BuildIndex(content::SceneId::Menu) && Menu(); }, frames)) return false;
        // Without these frames PanelsMoving() could still be false because the slide has not
        // begun, and the menu would pass for resting.
        game_.StepFrames(2);  // the menu starts, and a slide with it
        return game_.RunUntil([this] { return !Menu()->PanelsMoving(); }, frames);
    }
    // A press takes two frames, one for the button going down and one for it coming up, so the
    // game sees them apart. The ASSERT needs a void function and on failure leaves only this one,
    // not the calling test.
    void Pad(SDL_GameControllerButton button) {
        for (Uint32 type : {SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP}) {
            SDL_Event event{};
            event.type = type;
            event.cbutton.button = static_cast<Uint8>(button);
            event.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
            // negative value on error, so anything but 1 means the press never got in.
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
            game_.StepFrames(1);
        }
    }
    std::string Selected() {
        const platform::PointerTarget* target = platform::Navigation::Selected();
        return target ? target->gameObject().name : "(none)";
    }
    // Presses `button` until the selection is `name`.
    bool WalkTo(SDL_GameControllerButton button, const std::string& name, int presses = 12) {
        // The selection is compared before each press, so a control that is already selected costs
        // none. The comparison after the loop counts the result of the last press.
        for (int i = 0; i < presses && Selected() != name; ++i) Pad(button);
        return Selected() == name;
    }

    testing_support::HeadlessGame game_{60, testing_support::HeadlessGame::BackgroundWork::Awaited};
    std::unique_ptr<platform::media::MediaBackend> media_;
};

TEST_F(PadMenu, AStoryWeekFromTheMenuThroughItsAdAndDialogToTheSong) {
    // The override has to be in place before the bootstrap scene loads, because that scene starts
    // the ad network.
    ads::AdsOptions::OverrideFill(platform::ads::AdFill::Rewarded);
    game_.engine().LoadScene(content::BuildIndex(content::SceneId::Bootstrap));
    ASSERT_TRUE(MenuAtRest());
    Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // shows the selection
    ASSERT_TRUE(WalkTo(SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Story Mode"));
    Pad(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(MenuAtRest());
    ASSERT_TRUE(WalkTo(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "Story Play")) << Selected();
    Pad(SDL_CONTROLLER_BUTTON_A);

    platform::ads::AdNetwork& network = platform::ads::AdNetwork::Shared();
    // Waits for both conditions: a clip can be showing before it may be closed, and the press
    // below is sent just once.
    ASSERT_TRUE(game_.RunUntil([&] { return network.Showing().has_value() && network.CanClose(); }, 600))
        << "the rewarded clip before the week";
    Pad(SDL_CONTROLLER_BUTTON_A);  // the clip's close is the only control
    EXPECT_FALSE(network.Showing().has_value());

    // Looks the instance up on each call, since it is null until the song scene has made it.
    auto song = [] { return gameplay::Song::instance.Get(); };
    ASSERT_TRUE(game_.RunUntil([&] { return song() && song()->songSetupDone; }, 3000)) << "the week starts";
    int presses = 0;
    // `frame` counts the 30 frames stepped at the end of each round, so the limit of 5400 allows
    // 180 rounds. The two frames of a press come on top of that.
    for (int frame = 0; frame < 60 * 90 && !song()->songStarted; frame += 30) {
        platform::GameObject* panel = game_.engine().FindObject("Story Panel");
        // A is pressed only while the dialog panel is really visible, so no press goes to the song
        // itself.
        if (panel && panel->ActiveInHierarchy()) {
            Pad(SDL_CONTROLLER_BUTTON_A);
            ++presses;
        }
        game_.StepFrames(30);
    }
    EXPECT_TRUE(song()->songStarted) << "the dialog was passed with the pad";
    // Without this the test would also pass if the song started with no dialog at all.
    EXPECT_GT(presses, 0);
}

TEST_F(PadMenu, TheExtrasDownloadPanelGoesOnToTheCreditsByPad) {
    // With no ads served, no clip can come up and take the presses meant for the menu.
    ads::AdsOptions::OverrideFill(platform::ads::AdFill::None);
    game_.engine().LoadScene(content::BuildIndex(content::SceneId::Bootstrap));
    ASSERT_TRUE(MenuAtRest());
    Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_TRUE(WalkTo(SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Free Play")) << Selected();  // the column's last
    Pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);  // Extras sits to its right, in the corner
    ASSERT_EQ(Selected(), "Extras");
    Pad(SDL_CONTROLLER_BUTTON_A);
    // The pack is copied on a thread in real time while frames cost none: step until it is in.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Searches by name on each call, because the panel appears only some frames after the press.
    // Null covers both a missing object and a missing component, and the callers test for it.
    auto panel = [this] {
        platform::GameObject* object = game_.engine().FindObject("Download Panel (open)");
        return object ? object->GetComponent<content::DownloadPanel>() : nullptr;
    };
    while (!(panel() && panel()->Succeeded()) && std::chrono::steady_clock::now() < end) game_.StepFrames(1);
    // The loop also ends when its time is up, so success is checked again here.
    ASSERT_TRUE(panel() && panel()->Succeeded()) << "the download panel, done";
    game_.StepFrames(2);
    EXPECT_EQ(Selected(), "Continue");
    Pad(SDL_CONTROLLER_BUTTON_A);
    // A fresh 30 seconds of real time for the scene change, whatever the download used up.
    const auto later = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (game_.engine().ActiveSceneKey() != "Extras" && std::chrono::steady_clock::now() < later) game_.StepFrames(1);
    EXPECT_EQ(game_.engine().ActiveSceneKey(), "Extras")
        << "the credits; the scene is " << game_.engine().ActiveSceneKey();
}

}  // namespace
