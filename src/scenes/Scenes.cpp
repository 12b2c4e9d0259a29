/*
 * Ties the engine to one content folder and to the functions that build the scenes. UseContent
 * points the catalogue, the authored assets and the resources at the folder, and takes the user's
 * songs from the data folder instead. RegisterScenes gives the engine a builder per build index.
 * PackOfSong asks the current catalogue, so its answer depends on the content chosen before it.
 */
#include "scenes/Scenes.h"

#include <rapidjson/document.h>

#include <stdexcept>

#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "content/ContentLoader.h"
#include "content/SceneId.h"
#include "content/UserSongs.h"
#include "platform/assets/Catalogue.h"
#include "platform/resources/Resources.h"
#include "scenes/AuthoredAssets.h"
#include "scenes/BootstrapScene.h"
#include "scenes/ExtrasScene.h"
#include "scenes/PacksScene.h"
#include "scenes/MenuScene.h"
#include "scenes/MigrationScene.h"
#include "scenes/SongScene.h"
#include "story/CutsceneFactory.h"

namespace scenes {

void UseContent(const std::filesystem::path& contentRoot) {
    // Checked before anything is changed, so a wrong folder throws while the catalogue and the
    // resource root still stand as they were.
    if (!platform::Files::IsFile(contentRoot / "content.json")) {
        throw std::runtime_error("\"" + contentRoot.string() +
                                 "\" is not a content folder (it has no content.json); build the demo content "
                                 "or pass --content DIR");
    }
    auto& catalogue = platform::assets::Catalogue::Current();
    catalogue.SetDataFolder(platform::DataFolder::Path());
    content::UseContentFolder(contentRoot, catalogue);
    AuthoredAssets::Reset();
    platform::Resources::SetRoot(contentRoot / "resources");
    // The player's own songs, scanned in the background once asked for.
    content::UserSongLibrary::UseFolder(platform::DataFolder::Path());
}

void RegisterScenes(platform::Engine& engine) {
    story::CutsceneFactory::InstallBuiltIns();  // the song scene's weeks
    engine.RegisterScene(content::BuildIndex(content::SceneId::Menu), "Menu", BuildMenuScene);
    engine.RegisterScene(content::BuildIndex(content::SceneId::Song), "Song", BuildSongScene);
    engine.RegisterScene(content::BuildIndex(content::SceneId::Bootstrap), "Bootstrap", BuildBootstrapScene);
    engine.RegisterScene(content::BuildIndex(content::SceneId::Extras), kExtrasSceneKey, BuildExtrasScene);
    engine.RegisterScene(content::BuildIndex(content::SceneId::Migration), kMigrationSceneKey, BuildMigrationScene);
    engine.RegisterScene(content::BuildIndex(content::SceneId::Title), kTitleSceneKey, BuildTitleScene);
    engine.RegisterScene(content::BuildIndex(content::SceneId::Packs), kPacksSceneKey, BuildPacksScene);
}

// A name the catalogue doesn't find gives an empty string and no exception, so a caller that needs
// a pack has to test for it.
std::string PackOfSong(const std::string& assetName) {
    const auto key = platform::assets::Catalogue::Current().FindKey(assetName);
    return key ? key->pack : std::string();
}

}  // namespace scenes
