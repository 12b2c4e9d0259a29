// The objects that outlive every scene. Each scene builds them; a copy whose kind already has a
// live instance destroys itself, so the first ones made stay for the whole game.
#include "ads/AdsManager.h"
#include "content/LoadingTransition.h"
#include "menu/AudioMisc.h"
#include "platform/Log.h"
#include "platform/ads/AdSetup.h"
#include "platform/assets/Catalogue.h"
#include "platform/audio/AudioSource.h"
#include "scenes/AuthoredAssets.h"
#include "scenes/SceneBuilding.h"
#include "scenes/SongScene.h"

namespace scenes {
namespace {

// Leaves `LoadingTransition` on an active root and hides only the canvas below it, so the
// component stays active while nothing is shown. The canvas starts without a parent and is moved
// under the root, so it shares the root's lifetime.
void BuildLoadingTransition(platform::Engine& engine) {
    AuthoredAssets& art = AuthoredAssets::Get();
    platform::GameObject& root = engine.CreateObject("Loading Transition");
    auto& transition = root.AddComponent<content::LoadingTransition>();
    // A duplicate has already asked for its own destruction inside `AddComponent`. Leaving here
    // keeps a second loading canvas from being built for an object that is about to go.
    if (transition.IsDestroyRequested()) return;

    platform::GameObject& screen = MakeCanvas(engine, "Loading Screen", 1000);
    screen.transform.SetParent(&root.transform);
    platform::RectTransform& picture = MakeStretched(engine, "Loading Picture", screen.transform);
    AddImage(picture, art.Sprite("ui/loadingScreen"), platform::Color::White());
    platform::RectTransform& barBack =
        MakeRect(engine, "Loading Bar Back", screen.transform, {0.5f, 0}, {0, 60}, {820, 36});
    AddImage(barBack, art.Sprite("ui/loadingBar/back"), platform::Color::White(), platform::Image::Type::Sliced);
    // The fill is anchored and pivoted at the left edge, so scaling it in x makes it grow to the
    // right. It leaves a 6 unit border inside the 820 by 36 back: 820 - 2 * 6 = 808 wide and 36 -
    // 2 * 6 = 24 high.
    platform::RectTransform& bar = MakeRect(engine, "Loading Bar", barBack.transform(), {0, 0.5f}, {6, 0}, {808, 24}, {0, 0.5f});
    AddImage(bar, art.Sprite("ui/loadingBar/fill"), platform::Color::White(), platform::Image::Type::Sliced);
    bar.transform().localScale = {0, 0, 0};

    platform::RectTransform& error = MakeStretched(engine, "Loading Error", screen.transform);
    AddImage(error, nullptr, {0, 0, 0, 0.75f});
    platform::RectTransform& message = MakeRect(engine, "Loading Error Text", error.transform(), {0.5f, 0.5f}, {0, 60}, {1000, 260});
    auto& text = AddLabel(message, "", 30);
    // The handler holds a reference to the component. That works because the button sits below the
    // root that carries the component, so both go together.
    MakeButton(engine, "Back To Menu", error.transform(), {0.5f, 0.5f}, {0, -140}, {360, 80}, "Back to the menu",
               [&transition] { transition.Btn_BackToMenu(); });
    error.gameObject().SetActive(false);

    transition.CanvasLoading = &screen;
    transition.LoadingBar = &bar.transform();
    transition.errorText = &text;
    transition.errorPanel = &error.gameObject();
    screen.SetActive(false);
}

// The clip table is filled only on the copy that stays. Menu code plays these sounds by their
// `AudioList` key.
void BuildAudioMisc(platform::Engine& engine) {
    AuthoredAssets& art = AuthoredAssets::Get();
    platform::GameObject& object = engine.CreateObject("Audio Misc");
    object.AddComponent<platform::AudioSource>();
    auto& misc = object.AddComponent<menu::AudioMisc>();
    if (misc.IsDestroyRequested()) return;
    misc.audioClips = {{menu::AudioList::Click, art.Clip("sfx/click")},
                       {menu::AudioList::CancelMenu, art.Clip("sfx/cancelMenu")},
                       {menu::AudioList::ConfirmMenu, art.Clip("sfx/confirmMenu")},
                       {menu::AudioList::TextClick, art.Clip("sfx/textClick")}};
}

// The keys are settings of the component, authored from the content's ad setup.
void BuildAdsManager(platform::Engine& engine) {
    platform::GameObject& object = engine.CreateObject("Ads Manager");
    object.SetProcessMode(platform::ProcessMode::Always);
    auto& manager = object.AddComponent<ads::AdsManager>();
    if (manager.IsDestroyRequested()) return;
    // The setup is read in full before either key is assigned, so a failed read leaves both keys
    // at their defaults. The error stops here as a warning, and the manager object stays in place.
    try {
        const auto setup = platform::ads::ReadAdSetup(platform::assets::Catalogue::Current().ContentRoot());
        manager.appKeyAndroid = setup.appKeyAndroid;
        manager.appKeyIos = setup.appKeyIos;
    } catch (const std::exception& error) {
        platform::Log::Warning(std::string("Ads: ") + error.what() + "; the game runs without ads");
    }
}

}  // namespace

void BuildPersistentObjects(platform::Engine& engine) {
    // The art has to be loaded before the builders below ask for their sprites and clips.
    // `ui/loadingBar/` covers both the back and the fill, and `ui/button` is needed because
    // `MakeButton` uses it for the loading screen's button.
    AuthoredAssets::Get().Load(engine, ArtLifetime::Run,
                               {"ui/loadingScreen", "ui/loadingBar/", "ui/button", "sfx/click", "sfx/cancelMenu",
                                "sfx/confirmMenu", "sfx/textClick"});
    // They serve every scene, also while a scene's stage stands in a pause.
    if (!content::LoadingTransition::instance) {
        // The builder returns nothing, so the live object is fetched again through `instance` to
        // set its process mode. `BuildAdsManager` sets the mode itself, which is why its call
        // below has no such step.
        BuildLoadingTransition(engine);
        if (auto* transition = content::LoadingTransition::instance.Get())
            transition->gameObject().SetProcessMode(platform::ProcessMode::Always);
    }
    if (!menu::AudioMisc::Instance) {
        BuildAudioMisc(engine);
        if (auto* misc = menu::AudioMisc::Instance.Get()) misc->gameObject().SetProcessMode(platform::ProcessMode::Always);
    }
    if (!ads::AdsManager::Instance) BuildAdsManager(engine);
}

}  // namespace scenes
