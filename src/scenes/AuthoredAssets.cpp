#include "scenes/AuthoredAssets.h"

#include "content/ContentLoader.h"
#include "platform/Log.h"
#include "platform/StaticReset.h"
#include "platform/assets/Catalogue.h"

namespace scenes {
namespace {

std::unique_ptr<AuthoredAssets>& Slot() {
    static std::unique_ptr<AuthoredAssets> assets;
    return assets;
}

platform::StaticResetRegistration g_reset([] { AuthoredAssets::Reset(); });

// Scene building needs the pictures now: wait for the worker, then take the result here on
// the main thread, where the textures are made.
template <class T>
std::shared_ptr<T> LoadNow(const char* path) {
    auto handle = platform::assets::Catalogue::Current().LoadPathAsync<T>(path);
    handle->Wait();
    if (handle->Failed()) {
        platform::Log::Warning("Authored content: " + handle->Error());
        return nullptr;
    }
    return handle->Result();
}

}  // namespace

AuthoredAssets::AuthoredAssets() = default;

AuthoredAssets& AuthoredAssets::Get() {
    auto& assets = Slot();
    if (!assets) assets.reset(new AuthoredAssets());
    if (!assets->loaded_) assets->Load();
    return *assets;
}

void AuthoredAssets::Reset() { Slot().reset(); }

void AuthoredAssets::Load() {
    loaded_ = true;
    if (auto art = LoadNow<content::AuthoredArt>(content::kAuthoredArtFile)) {
        for (const std::string& problem : art->problems) platform::Log::Warning("Authored art: " + problem);
        sprites_.insert(art->sprites.begin(), art->sprites.end());
        frames_.insert(art->frames.begin(), art->frames.end());
    }
    if (auto sounds = LoadNow<content::AuthoredSounds>(content::kAuthoredSoundsFile)) {
        for (const std::string& problem : sounds->problems) platform::Log::Warning("Authored sounds: " + problem);
        clips_.insert(sounds->clips.begin(), sounds->clips.end());
    }
}

platform::SpritePtr AuthoredAssets::Sprite(std::string_view key) {
    if (auto it = sprites_.find(key); it != sprites_.end()) return it->second;
    platform::Log::Warning("Authored art has no sprite \"" + std::string(key) + "\"");
    sprites_.emplace(std::string(key), nullptr);
    return nullptr;
}

Kinetto::SharedFrames AuthoredAssets::Frames(std::string_view key) {
    if (auto it = frames_.find(key); it != frames_.end() && it->second) return it->second;
    platform::Log::Warning("Authored art has no frames \"" + std::string(key) + "\"");
    auto empty = std::make_shared<Kinetto::FrameList>();
    frames_[std::string(key)] = empty;
    return empty;
}

content::AudioClipPtr AuthoredAssets::Clip(std::string_view key) {
    if (auto it = clips_.find(key); it != clips_.end()) return it->second;
    platform::Log::Warning("Authored sounds have no clip \"" + std::string(key) + "\"");
    clips_.emplace(std::string(key), nullptr);
    return nullptr;
}

}  // namespace scenes
