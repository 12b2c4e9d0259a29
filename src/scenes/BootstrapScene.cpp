// The first scene: the persistent objects and a bootstrap that opens "Menu" from the catalogue.
#include "scenes/BootstrapScene.h"

#include "content/Online.h"
#include "content/SceneBootstrap.h"
#include "content/StartScene.h"
#include "menu/OptionsV2.h"
#include "scenes/AuthoredAssets.h"
#include "platform/ui/FocusScope.h"
#include "scenes/SceneBuilding.h"
#include "scenes/SongScene.h"

namespace scenes {

void BuildBootstrapScene(platform::Engine& engine) {
    // The stored settings come first: the ad network takes its fill from them when it starts.
    menu::OptionsV2::LoadOptionsData();
    // Runs left queued by an earlier session go to the server now (the game's window only).
    if (content::Online::Enabled()) content::Online::Shared().SetServer(menu::OptionsV2::onlineServer);
    BuildPersistentObjects(engine);
    platform::GameObject& canvasObject = MakeCanvas(engine, "Bootstrap Canvas", 0);
    auto& bootstrap = canvasObject.AddComponent<content::SceneBootstrap>();
    // Old song bundles are converted before the menu opens.
    bootstrap.sceneKey = content::FirstSceneKey();

    // Shown only when the menu cannot be opened.
    platform::RectTransform& error = MakeStretched(engine, "Start Error", canvasObject.transform);
    AddImage(error, nullptr, {0.08f, 0.06f, 0.14f, 1});
    bootstrap.errorText =
        &MakeLabel(engine, "Start Error Text", error.transform(), {0.5f, 0.5f}, {0, 60}, {1100, 300}, "", 28);
    MakeButton(engine, "Quit", error.transform(), {0.5f, 0.5f}, {0, -160}, {260, 80}, "Quit",
               [&bootstrap] { bootstrap.Btn_Quit(); });
    auto& scope = error.gameObject().AddComponent<platform::FocusScope>();
    scope.defaultSelection = "Quit";
    scope.backButton = "Quit";
    error.gameObject().SetActive(false);
    bootstrap.errorPanel = &error.gameObject();
}

}  // namespace scenes
