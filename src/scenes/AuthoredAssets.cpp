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
    if (handle->Failed()) {
        platform::Log::Warning("Authored content: " + handle->Error());
        return nullptr;
    }
    return handle->Result();
}

}  // namespace

struct AuthoredAssets::Part {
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

// Holds the parts a scene asked for; they go with the scene's objects.
class AuthoredArtHolder : public platform::Component {
public:
    std::vector<std::shared_ptr<AuthoredAssets::Part>> parts;

protected:
    void OnDestroy() override {
        for (auto& part : parts) part->Release();
        parts.clear();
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
    if (!assets) assets.reset(new AuthoredAssets());
    return *assets;
}

void AuthoredAssets::Reset() {
    auto& assets = Slot();
    if (!assets) return;
    for (auto& part : assets->runParts_) part->Release();
    assets.reset();
}

std::vector<std::shared_ptr<AuthoredAssets::Part>> AuthoredAssets::LiveParts(Wait wait) {
    std::vector<std::shared_ptr<Part>> live;
    std::erase_if(parts_, [](const std::weak_ptr<Part>& part) { return part.expired(); });
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
        if (auto part = it->lock()) live.push_back(std::move(part));
    }
    if (wait == Wait::ForResults) {
        for (const auto& part : live) part->Take();
    }
    return live;
}

std::shared_ptr<AuthoredAssets::Part> AuthoredAssets::LoadPart(std::vector<std::string> names) {
    auto& catalogue = platform::assets::Catalogue::Current();
    auto part = std::make_shared<Part>();
    part->names = std::move(names);
    const content::AuthoredKeys only{part->names};
    // Two loads, so the sounds decode beside the pictures.
    part->artHandle = catalogue.LoadPathAsync<content::AuthoredArt>(
        content::kAuthoredArtFile,
        [only](platform::assets::LoadContext& context) { return content::LoadAuthoredArt(context, only); });
    part->soundsHandle = catalogue.LoadPathAsync<content::AuthoredSounds>(
        content::kAuthoredSoundsFile,
        [only](platform::assets::LoadContext& context) { return content::LoadAuthoredSounds(context, only); });
    return part;
}

void AuthoredAssets::Hold(platform::Engine* engine, ArtLifetime lifetime, std::shared_ptr<Part> part) {
    parts_.push_back(part);
    if (lifetime == ArtLifetime::Run || engine == nullptr) {
        runParts_.push_back(std::move(part));
        return;
    }
    AuthoredArtHolder* holder = sceneHolder_.Get();
    if (holder == nullptr || holder->IsDestroyRequested()) {
        holder = &engine->CreateObject(kSceneArtObject).AddComponent<AuthoredArtHolder>();
        sceneHolder_ = holder;
    }
    holder->parts.push_back(std::move(part));
}

void AuthoredAssets::Load(platform::Engine& engine, ArtLifetime lifetime, std::initializer_list<std::string_view> names) {
    // Only what no live part names yet: a scene built again while the last one's parts live
    // (the persistent objects' part, say) takes those.
    const auto live = LiveParts(Wait::No);
    std::vector<std::string> wanted;
    for (std::string_view name : names) {
        const bool held = std::any_of(live.begin(), live.end(), [&](const auto& part) {
            return std::find(part->names.begin(), part->names.end(), name) != part->names.end();
        });
        if (!held) wanted.emplace_back(name);
    }
    if (wanted.empty()) return;
    Hold(&engine, lifetime, LoadPart(std::move(wanted)));
}

void AuthoredAssets::LoadAlone(std::string_view key) {
    if (missing_.count(key)) return;
    // Named by a part already: it was tried, and its problem logged.
    const auto live = LiveParts(Wait::No);
    if (std::any_of(live.begin(), live.end(), [&](const auto& part) { return part->Names(key); })) return;
    Hold(platform::Engine::TryCurrent(), ArtLifetime::Scene, LoadPart({std::string(key)}));
}

platform::SpritePtr AuthoredAssets::Sprite(std::string_view key) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (const auto& part : LiveParts(Wait::ForResults)) {
            if (!part->art) continue;
            if (auto it = part->art->sprites.find(std::string(key)); it != part->art->sprites.end()) return it->second;
        }
        if (attempt == 0) LoadAlone(key);
    }
    if (missing_.insert(std::string(key)).second)
        platform::Log::Warning("Authored art has no sprite \"" + std::string(key) + "\"");
    return nullptr;
}

Kinetto::SharedFrames AuthoredAssets::Frames(std::string_view key) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (const auto& part : LiveParts(Wait::ForResults)) {
            if (!part->art) continue;
            if (auto it = part->art->frames.find(std::string(key)); it != part->art->frames.end() && it->second)
                return it->second;
        }
        if (attempt == 0) LoadAlone(key);
    }
    if (missing_.insert(std::string(key)).second)
        platform::Log::Warning("Authored art has no frames \"" + std::string(key) + "\"");
    return std::make_shared<Kinetto::FrameList>();
}

content::AudioClipPtr AuthoredAssets::Clip(std::string_view key) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (const auto& part : LiveParts(Wait::ForResults)) {
            if (!part->sounds) continue;
            if (auto it = part->sounds->clips.find(std::string(key)); it != part->sounds->clips.end()) return it->second;
        }
        if (attempt == 0) LoadAlone(key);
    }
    if (missing_.insert(std::string(key)).second)
        platform::Log::Warning("Authored sounds have no clip \"" + std::string(key) + "\"");
    return nullptr;
}

}  // namespace scenes
