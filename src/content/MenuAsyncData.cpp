#include "content/MenuAsyncData.h"

#include "platform/Log.h"
#include "platform/StaticReset.h"

namespace content {

platform::Ref<MenuAsyncData> MenuAsyncData::Instance;

namespace {
const platform::StaticResetRegistration resetInstance([] { MenuAsyncData::Instance.Reset(); });
}

MenuAsyncData::MenuAsyncData(const MenuAsyncData& other)
    : platform::Component(other),
      bundleAsyncDatas(other.bundleAsyncDatas),
      storyMenus(other.storyMenus),
      sceneKey(other.sceneKey),
      loadError(other.loadError) {}

void MenuAsyncData::OnCreate() {
    if (!Instance) Instance = this;
    if (sceneKey.empty() || !bundleAsyncDatas.empty() || !storyMenus.empty()) return;

    auto& catalogue = platform::assets::Catalogue::Current();
    RegisterContentLoaders(catalogue);
    handle_ = catalogue.LoadAsync<MenuCatalogue>(sceneKey);
    handle_->Wait();
    if (auto menu = handle_->Result()) {
        bundleAsyncDatas = menu->bundleAsyncDatas;
        storyMenus = menu->storyMenus;
        loadError.clear();
    } else {
        loadError = handle_->Error();
        platform::Log::Warning(loadError);
    }
}

void MenuAsyncData::OnDestroy() {
    if (handle_) handle_->Release();
    handle_.reset();
}

}  // namespace content
