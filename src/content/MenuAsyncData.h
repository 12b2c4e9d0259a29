#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/CatalogueRecords.h"
#include "content/ContentLoader.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/assets/Catalogue.h"

namespace content {

// The menu scene's content catalogue: the free-play bundles and the story weeks, read by the
// menus. Filled at creation from the menu catalogue of the catalogue scene `sceneKey` unless
// the lists were authored already.
class MenuAsyncData : public platform::Component {
public:
    MenuAsyncData() = default;
    // A copy takes the lists, not the catalogue handle (which stays with the original).
    MenuAsyncData(const MenuAsyncData& other);

    // The live catalogue. A new component makes itself the instance unless a live one exists;
    // it reads empty once its component is destroyed.
    static platform::Ref<MenuAsyncData> Instance;

    std::vector<BundleAsyncData> bundleAsyncDatas;
    std::vector<StoryMenu> storyMenus;

    // The catalogue scene whose menu catalogue fills the lists; empty loads nothing.
    std::string sceneKey = "Menu";
    // Why the catalogue could not be read; empty when it was.
    std::string loadError;
    // Counts changes to the lists after creation: the player's own bundles are appended once
    // their folder scan is done, which may be a few frames after the menu opened.
    int listVersion = 0;

    // The player's songs changed on disk (an import added some) and their scan was started again
    // (UserSongLibrary::Start): once it is done, its bundles take the place of those listed.
    void ReloadUserBundles();

protected:
    // Claims the instance, then loads the menu catalogue through the asset catalogue and waits
    // for it: it is small, and the menus read it in their first frame. Decoding still happens on
    // the catalogue's worker.
    void OnCreate() override;
    // Appends the player's own bundles once their scan is done (a look per frame until then).
    void OnFrame() override;
    // Releases the catalogue's pictures.
    void OnDestroy() override;

private:
    void AddUserBundles();
    bool userBundlesPending_ = false;
    // Where the player's bundles start in bundleAsyncDatas, once they are listed.
    std::optional<std::size_t> userBundlesAt_;
    std::shared_ptr<platform::assets::LoadHandle<MenuCatalogue>> handle_;
};

}  // namespace content
