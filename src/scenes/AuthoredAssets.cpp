/*
 * Loads authored sprites, frame lists and sound clips in named sets and finds them by key. Load
 * starts a set for the names no live set has; a lookup waits for the live sets, searches the
 * newest first, and on a miss tries to load that key alone before searching once more. The list
 * sets_ only watches: a set is kept alive by runSets_ or by a holder component among the scene's
 * objects. A key that is still not found goes into missing_, which stops repeated warnings and
 * further loads of it alone. Lookups belong on the main thread, since they take the results there.
 */
#include "scenes/AuthoredAssets.h"

#include <algorithm>

#include "content/ContentLoader.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/StaticReset.h"
#include "platform/assets/Catalogue.h"

namespace scenes {
namespace {

// Scene building needs the result now: wait for the workers, then take it here on the main
// thread, where the textures are made.
template <class T>
std::shared_ptr<T> TakeResult(const std::shared_ptr<platform::assets::LoadHandle<T>>& handle) {
    handle->Wait();
    // A failed load turns into a warning and a null result, which the lookups skip.
    if (handle->Failed()) {
        platform::Log::Warning("Authored content: " + handle->Error());
        return nullptr;
    }
    return handle->Result();
}

}  // namespace

// One request for a group of names, made of a picture load and a sound load. They can fail
// separately, so art may be null while sounds is not.
struct AuthoredAssets::ArtSet {
    // What was asked for, not what was found: a name whose load failed still counts as held by
    // this set.
    std::vector<std::string> names;
    std::shared_ptr<platform::assets::LoadHandle<content::AuthoredArt>> artHandle;
    std::shared_ptr<platform::assets::LoadHandle<content::AuthoredSounds>> soundsHandle;
    std::shared_ptr<content::AuthoredArt> art;
    std::shared_ptr<content::AuthoredSounds> sounds;

    bool taken = false;

    bool Names(std::string_view key) const { return content::AuthoredKeys{names}.Takes(key); }
    // Waits for both loads (the first lookup does) and takes their results.
    void Take() {
        if (taken) return;
        // Set before the results are known, so a failed load is not taken, or its problems logged,
        // a second time.
        taken = true;
        if ((art = TakeResult(artHandle))) {
            for (const std::string& problem : art->problems) platform::Log::Warning("Authored art: " + problem);
        }
        if ((sounds = TakeResult(soundsHandle))) {
            for (const std::string& problem : sounds->problems) platform::Log::Warning("Authored sounds: " + problem);
        }
    }
    // Main thread: the handles free what they hold where textures may be freed.
    void Release() {
        art.reset();
        sounds.reset();
        if (artHandle) artHandle->Release();
        if (soundsHandle) soundsHandle->Release();
    }
};

// Holds the sets a scene asked for; they go with the scene's objects.
class AuthoredArtHolder : public platform::Component {
public:
    std::vector<std::shared_ptr<AuthoredAssets::ArtSet>> sets;

protected:
    void OnDestroy() override {
        // ArtSet has no destructor that calls Release, so dropping the pointers alone would skip
        // it.
        for (auto& set : sets) set->Release();
        sets.clear();
    }
};

namespace {

constexpr const char* kSceneArtObject = "Scene Art";

std::unique_ptr<AuthoredAssets>& Slot() {
    static std::unique_ptr<AuthoredAssets> assets;
    return assets;
}

platform::StaticResetRegistration g_reset([] { AuthoredAssets::Reset(); });

}  // namespace

AuthoredAssets::AuthoredAssets() = default;

AuthoredAssets& AuthoredAssets::Get() {
    auto& assets = Slot();
    // Made on first use, and made anew after a Reset, so a reference kept from before a Reset is
    // no longer valid.
    if (!assets) assets.reset(new AuthoredAssets());
    return *assets;
}

void AuthoredAssets::Reset() {
    auto& assets = Slot();
    if (!assets) return;
    // Only the run's sets are released here; a scene's sets are released by their holder when it
    // is destroyed.
    for (auto& set : assets->runSets_) set->Release();
    assets.reset();
}

std::vector<std::shared_ptr<AuthoredAssets::ArtSet>> AuthoredAssets::LiveSets(Wait wait) {
    std::vector<std::shared_ptr<ArtSet>> live;
    std::erase_if(sets_, [](const std::weak_ptr<ArtSet>& set) { return set.expired(); });
    // Newest first, so when two sets have the same key the later load is the one found. The shared
    // pointers returned keep the sets alive while the caller works through them.
    for (auto it = sets_.rbegin(); it != sets_.rend(); ++it) {
        if (auto set = it->lock()) live.push_back(std::move(set));
    }
    if (wait == Wait::ForResults) {
        // Takes all live sets, so a lookup also waits for pending loads that do not name its key.
        for (const auto& set : live) set->Take();
    }
    return live;
}

std::shared_ptr<AuthoredAssets::ArtSet> AuthoredAssets::LoadSet(std::vector<std::string> names) {
    auto& catalogue = platform::assets::Catalogue::Current();
    auto set = std::make_shared<ArtSet>();
    set->names = std::move(names);
    // Captured by value in both load functions, because they may run after this method has
    // returned.
    const content::AuthoredKeys only{set->names};
    // Two loads, so the sounds decode beside the pictures.
    set->artHandle = catalogue.LoadPathAsync<content::AuthoredArt>(
        content::kAuthoredArtFile,
        [only](platform::assets::LoadContext& context) { return content::LoadAuthoredArt(context, only); });
    set->soundsHandle = catalogue.LoadPathAsync<content::AuthoredSounds>(
        content::kAuthoredSoundsFile,
        [only](platform::assets::LoadContext& context) { return content::LoadAuthoredSounds(context, only); });
    return set;
}

void AuthoredAssets::Hold(platform::Engine* engine, ArtLifetime lifetime, std::shared_ptr<ArtSet> set) {
    sets_.push_back(set);
    // Without an engine there is no object to tie the set to, so it is kept for the run whatever
    // lifetime was asked for.
    if (lifetime == ArtLifetime::Run || engine == nullptr) {
        runSets_.push_back(std::move(set));
        return;
    }
    AuthoredArtHolder* holder = sceneHolder_.Get();
    // A holder about to be destroyed would release a set added now along with its old ones, so a
    // new holder is made.
    if (holder == nullptr || holder->IsDestroyRequested()) {
        holder = &engine->CreateObject(kSceneArtObject).AddComponent<AuthoredArtHolder>();
        sceneHolder_ = holder;
    }
    holder->sets.push_back(std::move(set));
}

void AuthoredAssets::Load(platform::Engine& engine, ArtLifetime lifetime, std::initializer_list<std::string_view> names) {
    // Only what no live set names yet: a scene built again while the last one's sets live
    // (the persistent objects' set, say) takes those.
    const auto live = LiveSets(Wait::No);
    std::vector<std::string> wanted;
    for (std::string_view name : names) {
        // With "a" and "b" held, a call for "b" and "c" loads only "c". Sets still loading count
        // as well, since names are known from the start.
        const bool held = std::any_of(live.begin(), live.end(), [&](const auto& set) {
            return std::find(set->names.begin(), set->names.end(), name) != set->names.end();
        });
        if (!held) wanted.emplace_back(name);
    }
    if (wanted.empty()) return;
    // Nothing waits here; the first lookup does, so a scene can ask early and let the workers run
    // meanwhile.
    Hold(&engine, lifetime, LoadSet(std::move(wanted)));
}

void AuthoredAssets::LoadAlone(std::string_view key) {
    // An earlier lookup already failed for this key, so the files are not read for it again.
    if (missing_.count(key)) return;
    // Named by a set already: it was tried, and its problem logged.
    const auto live = LiveSets(Wait::No);
    if (std::any_of(live.begin(), live.end(), [&](const auto& set) { return set->Names(key); })) return;
    // The engine may be null here, in which case Hold keeps the set for the run.
    Hold(platform::Engine::TryCurrent(), ArtLifetime::Scene, LoadSet({std::string(key)}));
}

platform::SpritePtr AuthoredAssets::Sprite(std::string_view key) {
    // The first round searches what is live. LoadAlone may then add a set, and the second round
    // waits for it; if it added none, the second round misses too and the warning follows.
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (const auto& set : LiveSets(Wait::ForResults)) {
            if (!set->art) continue;
            if (auto it = set->art->sprites.find(std::string(key)); it != set->art->sprites.end()) return it->second;
        }
        if (attempt == 0) LoadAlone(key);
    }
    // The insert succeeds only the first time. Sprites, frames and clips share missing_, so one
    // key is warned about once among the three.
    if (missing_.insert(std::string(key)).second)
        platform::Log::Warning("Authored art has no sprite \"" + std::string(key) + "\"");
    return nullptr;
}

Kinetto::SharedFrames AuthoredAssets::Frames(std::string_view key) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (const auto& set : LiveSets(Wait::ForResults)) {
            if (!set->art) continue;
            // An entry holding a null list counts as not found, so callers never receive null.
            if (auto it = set->art->frames.find(std::string(key)); it != set->art->frames.end() && it->second)
                return it->second;
        }
        if (attempt == 0) LoadAlone(key);
    }
    if (missing_.insert(std::string(key)).second)
        platform::Log::Warning("Authored art has no frames \"" + std::string(key) + "\"");
    // Unlike Sprite and Clip, a miss gives an empty list, which can be walked without a null
    // check.
    return std::make_shared<Kinetto::FrameList>();
}

content::AudioClipPtr AuthoredAssets::Clip(std::string_view key) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (const auto& set : LiveSets(Wait::ForResults)) {
            // Only the sound half matters here, so a set whose pictures failed can still supply
            // clips.
            if (!set->sounds) continue;
            if (auto it = set->sounds->clips.find(std::string(key)); it != set->sounds->clips.end()) return it->second;
        }
        if (attempt == 0) LoadAlone(key);
    }
    if (missing_.insert(std::string(key)).second)
        platform::Log::Warning("Authored sounds have no clip \"" + std::string(key) + "\"");
    return nullptr;
}

}  // namespace scenes
