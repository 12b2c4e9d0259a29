#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/CatalogueRecords.h"
#include "content/WeekRecord.h"
#include "platform/assets/Catalogue.h"

namespace content {

// The kinds of catalogue/keys.json.
inline constexpr const char* kSongKind = "song";
inline constexpr const char* kWeekKind = "week";
inline constexpr const char* kSceneKind = "scene";

// A catalogue scene: its name, build index and, for the menu, where its menu catalogue is.
struct SceneRecord {
    std::string name;
    int buildIndex = -1;
    std::string catalogue;  // a path, empty when the scene has no menu catalogue
};

// What MenuAsyncData holds, loaded from the menu scene's catalogue file.
struct MenuCatalogue {
    std::vector<BundleAsyncData> bundleAsyncDatas;
    std::vector<StoryMenu> storyMenus;
};

// authored/art.json and authored/sounds.json: the pictures and sounds scene code finds by key.
// An entry that does not load is left out and noted in `problems`, so one bad picture does not
// take the rest of the game's art with it.
struct AuthoredArt {
    std::map<std::string, SpritePtr> sprites;
    std::map<std::string, Kinetto::SharedFrames> frames;
    std::vector<std::string> problems;
};
struct AuthoredSounds {
    std::map<std::string, AudioClipPtr> clips;
    std::vector<std::string> problems;
};
inline constexpr const char* kAuthoredArtFile = "authored/art.json";
inline constexpr const char* kAuthoredSoundsFile = "authored/sounds.json";

// The entries of authored/art.json or authored/sounds.json that a load takes: each name is a key,
// or a prefix of keys when it ends in "/" ("char/bf/" takes every frame list of that singer).
// No names at all takes every entry.
struct AuthoredKeys {
    std::vector<std::string> names;
    bool Takes(std::string_view key) const;
};

// Registers the loaders of every record above and of SongAsyncData with the catalogue. Calling
// it again changes nothing.
void RegisterContentLoaders(platform::assets::Catalogue& catalogue);
// Points the catalogue at a content folder and registers the loaders.
void UseContentFolder(const std::filesystem::path& folder,
                      platform::assets::Catalogue& catalogue = platform::assets::Catalogue::Current());

// The loaders (worker thread). Each throws LoadError naming the file and the field at fault.
std::shared_ptr<SongAsyncData> LoadSongAsyncData(platform::assets::LoadContext& context);
// Only the stage, singers and skins of the song record at `recordPath` (in the content
// folder): no charts, no clips. The player's own songs borrow them.
std::shared_ptr<SongAsyncData> LoadSongStage(platform::assets::LoadContext& context, const std::string& recordPath);
std::shared_ptr<MenuCatalogue> LoadMenuCatalogue(platform::assets::LoadContext& context);
std::shared_ptr<SceneRecord> LoadSceneRecord(platform::assets::LoadContext& context);
std::shared_ptr<WeekRecord> LoadWeekRecord(platform::assets::LoadContext& context);
std::shared_ptr<AuthoredArt> LoadAuthoredArt(platform::assets::LoadContext& context, const AuthoredKeys& only = {});
std::shared_ptr<AuthoredSounds> LoadAuthoredSounds(platform::assets::LoadContext& context, const AuthoredKeys& only = {});

// The name of a bundle's menu picture: the text between the first ">" and the last "<" of its
// label ("<color=red>Brindle</color>" gives "Brindle"); nothing when the label has no ">"
// followed later by a "<".
std::optional<std::string> BundlePictureName(std::string_view bundleLabel);

}  // namespace content
