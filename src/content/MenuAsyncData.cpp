/*
 * Fills the menu's song lists from two sources. OnCreate starts the scan of the player's songs,
 * waits for the menu catalogue and copies its lists; AddUserBundles then appends the player's
 * bundles, at once or from a later frame. The player's bundles stay at the tail, so a reload can
 * cut them off and append the new ones.
 */
#include "content/MenuAsyncData.h"

#include <algorithm>

#include "content/UserSongs.h"
#include "platform/Log.h"
#include "platform/Notice.h"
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
      loadError(other.loadError),
      listVersion(other.listVersion) {}

void MenuAsyncData::OnCreate() {
    if (!Instance) Instance = this;
    if (sceneKey.empty() || !bundleAsyncDatas.empty() || !storyMenus.empty()) return;
    // The player's songs are scanned off the frame loop; the lists take them once that is done.
    userBundlesPending_ = UserSongLibrary::HasFolder();
    UserSongLibrary::Start();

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
        // An empty menu with no word would leave the player guessing (the content folder may
        // have been moved or deleted while the game ran).
        platform::Notices::Post("menu-catalogue", "The song list could not be read: " + loadError);
    }
    // Must follow the assignment of the lists, which would overwrite appended bundles. It also
    // runs after a failed load, so the player's songs are still listed.
    AddUserBundles();
}

void MenuAsyncData::OnFrame() { AddUserBundles(); }

void MenuAsyncData::AddUserBundles() {
    if (!userBundlesPending_) return;
    const auto scan = UserSongLibrary::TryGet();
    if (!scan) return;
    userBundlesPending_ = false;
    const bool replacing = userBundlesAt_.has_value();
    // With 5 catalogue bundles and 2 of the player's, the list is cut from 7 back to 5 before the
    // new ones go in. The min keeps resize from growing a list that has become shorter.
    if (replacing) bundleAsyncDatas.resize(std::min(*userBundlesAt_, bundleAsyncDatas.size()));
    userBundlesAt_ = bundleAsyncDatas.size();
    for (auto& bundle : UserBundles(*scan)) bundleAsyncDatas.push_back(std::move(bundle));
    for (const auto& problem : scan->problems)
        platform::Log::Warning("Song folder \"" + problem.where + "\" left out: " + problem.reason);
    // A replacement counts even when the new scan has no songs, since old entries may have gone.
    if (!scan->songs.empty() || replacing) ++listVersion;
}

void MenuAsyncData::ReloadUserBundles() {
    if (!UserSongLibrary::HasFolder()) return;
    userBundlesPending_ = true;
    if (!userBundlesAt_) userBundlesAt_ = bundleAsyncDatas.size();
}

void MenuAsyncData::OnDestroy() {
    // Null when OnCreate returned early or for a copy not yet created.
    if (handle_) handle_->Release();
    handle_.reset();
}

}  // namespace content
