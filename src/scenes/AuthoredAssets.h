#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "animation/SpriteAnimation.h"
#include "content/CatalogueRecords.h"
#include "platform/Object.h"

namespace platform {
class Engine;
}

namespace scenes {

// How long what a scene asks for is held.
enum class ArtLifetime {
    Scene,  // until the scene that asked goes (the objects left holding a sprite keep theirs)
    Run,    // for the run: what the persistent objects show
};

class AuthoredArtHolder;

// The pictures and sounds that scenes are authored with, found by key through the content
// folder's authored/art.json and authored/sounds.json. Nothing is loaded until a scene asks: a
// scene's builder first names what it shows (Load), which decodes those pictures in parallel, and
// then finds each by key. So the menu decodes none of the singers' sheets,
// and a song only its own art.
// A key no scene named is loaded on its own when first asked for (for the active scene). A key
// the content lacks is logged once and gives an empty sprite, frame list or clip, so a scene
// with a gap in its content still opens.
class AuthoredAssets {
public:
    static AuthoredAssets& Get();
    // Forgets what was loaded (a new content folder, a new render device).
    static void Reset();

    // Starts loading every entry that one of `names` names and that is not loaded yet (a key, or
    // a prefix ending in "/"): the pictures decode on the catalogue's workers, a job each, while
    // the builder goes on; the first lookup waits for them. Main thread, in a scene's builder.
    void Load(platform::Engine& engine, ArtLifetime lifetime, std::initializer_list<std::string_view> names);

    platform::SpritePtr Sprite(std::string_view key);
    Kinetto::SharedFrames Frames(std::string_view key);
    content::AudioClipPtr Clip(std::string_view key);

    // A batch of art and sound keys, loaded and held together, as a scene asked for them.
    struct ArtSet;

private:
    AuthoredAssets();
    std::shared_ptr<ArtSet> LoadSet(std::vector<std::string> names);
    void Hold(platform::Engine* engine, ArtLifetime lifetime, std::shared_ptr<ArtSet> set);
    // The sets still held by someone, newest first, their loads waited for when asked.
    enum class Wait { No, ForResults };
    std::vector<std::shared_ptr<ArtSet>> LiveSets(Wait wait);
    // Loads a single key nobody named, for the active scene.
    void LoadAlone(std::string_view key);

    std::vector<std::weak_ptr<ArtSet>> sets_;
    std::vector<std::shared_ptr<ArtSet>> runSets_;
    platform::Ref<AuthoredArtHolder> sceneHolder_;
    std::set<std::string, std::less<>> missing_;
};

}  // namespace scenes
