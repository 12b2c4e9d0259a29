#include "content/SceneLoader.h"

#include "content/DownloadPanel.h"
#include "platform/Object.h"
#include "platform/Log.h"
#include "platform/assets/AssetPacks.h"
#include "platform/assets/Catalogue.h"

namespace content {

void SceneLoader::OnClick() {
    // A second press while the first is looked up, or while its panel is open, would open a
    // second panel over the first.
    if (busy_ || DownloadPanel::AnyOpen()) return;
    busy_ = true;
    StartRoutine(HandleLoadAsync(), "SceneLoader.HandleLoadAsync");
}

platform::Routine SceneLoader::HandleLoadAsync() {
    co_await platform::WaitNextFrame();
    if (packName.empty()) {
        busy_ = false;
        LoadScene();
        co_return;
    }
    auto query = platform::assets::AssetPacks::GetPackStates({packName});
    if (!query->IsDone()) co_await platform::WaitFor(query);
    for (const platform::assets::PackState& state : query->States()) {
        platform::Log::Line(state.name + " " + std::string(platform::assets::PackStatusName(state.status)));
    }
    busy_ = false;
    if (!query->States().empty() && query->States().front().status == platform::assets::PackStatus::Completed) {
        LoadScene();
    } else if (downloadPanelTemplate) {
        // The panel also reports a query that gave no state, and lets the player try again.
        platform::Ref<SceneLoader> self(this);
        downloadPanelTemplate->Spawn(sceneName, packName, [self] {
            if (SceneLoader* loader = self.Get()) loader->LoadScene();
        });
    }
}

void SceneLoader::LoadScene() {
    auto load = platform::assets::Catalogue::Current().LoadSceneAsync(sceneName);
    if (load->Failed()) {
        platform::Log::Warning("Scene \"" + sceneName + "\" could not be opened: " + load->Error());
        if (onLoadFailed) onLoadFailed(load->Error());
    }
}

}  // namespace content
