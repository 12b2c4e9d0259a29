#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "animation/SpriteAnimation.h"
#include "content/CatalogueRecords.h"

namespace scenes {

// The pictures and sounds that scenes are authored with, found by key through the content
// folder's authored/art.json and authored/sounds.json. Loaded on first use, kept for the run.
// A missing key is logged once and gives an empty sprite, frame list or clip, so a scene with a
// gap in its content still opens.
class AuthoredAssets {
public:
    static AuthoredAssets& Get();
    // Forgets what was loaded (a new content folder, a new render device).
    static void Reset();

    platform::SpritePtr Sprite(std::string_view key);
    Kinetto::SharedFrames Frames(std::string_view key);
    content::AudioClipPtr Clip(std::string_view key);

private:
    AuthoredAssets();
    void Load();

    std::map<std::string, platform::SpritePtr, std::less<>> sprites_;
    std::map<std::string, Kinetto::SharedFrames, std::less<>> frames_;
    std::map<std::string, content::AudioClipPtr, std::less<>> clips_;
    bool loaded_ = false;
};

}  // namespace scenes
