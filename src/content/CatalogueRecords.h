#pragma once

// The records that describe the game's content: the menu catalogue (bundles, songs, weeks) and
// the per-song asset record with its skins and stage animations. Plain data; the content
// loader fills them from the content folder.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "animation/SpriteAnimation.h"
#include "content/CatalogueRefs.h"
#include "content/SongFacts.h"
#include "platform/Math.h"
#include "platform/audio/AudioClip.h"
#include "platform/world/SpriteRenderer.h"

namespace content {


struct Color32 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    platform::Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

// A text file of the content (a chart).
struct TextAsset {
    std::string name;
    std::string text;
};

// One animation's replacement frames; the frame list is shared with the animation it is
// applied to, never copied.
struct Anims {
    platform::Vector3 Offset{};
    Kinetto::SharedFrames anims = std::make_shared<Kinetto::FrameList>();
};

// One extra looping stage animation.
struct SceneAnims {
    Kinetto::SharedFrames anims = std::make_shared<Kinetto::FrameList>();
    platform::Vector3 pos{};
    platform::Vector3 scale{};
    int layer = 0;
};

// Everything the song scene needs of one song.
struct SongAsyncData {
    std::vector<TextAsset> Charts;
    AudioClipPtr Inst;
    AudioClipPtr Voices;
    SpritePtr Potrait;
    SpritePtr DeadPotrait;
    SpritePtr Background;
    platform::Vector2 BGPos{-1, 0};
    platform::Vector2 BGScale{2.2f, 2.2f};
    bool activeGF = true;
    bool haveSceneAnim = false;
    bool bfAnim = false;
    float scale1 = 0.9f;
    float scale2 = 1.0f;
    platform::Vector3 pos1Offset{};
    platform::Vector3 pos2Offset{};
    platform::Vector3 camera1Offset{-0.07f, -0.15f, -10};
    platform::Vector3 camera2Offset{-1.8f, -0.28f, -10};
    Color32 healthColor{255, 0, 0, 255};
    std::vector<Anims> Animations;
    std::vector<content::SceneAnims> SceneAnims;
    std::vector<Anims> BFAnimations;
    SpritePtr BF_Portrait;
    SpritePtr BF_DeadPortrait;
};

struct SongMenuAsyncData {
    std::string packName;
    std::string assetName;
    SpritePtr Cover;
    std::string songName;
    std::string charName;
    std::vector<std::string> Charts{"<color=#6BFF6B>Easy</color>", "<color=yellow>Normal</color>",
                                    "<color=#FF6B6B>Hard</color>"};
    // What free play's search and song facts read; a record may leave the names out.
    std::string artist;
    std::string charter;
    // The player's songs: from their scan. Demo songs: read from their charts in the background
    // (SongDetails.h) and filled in once known.
    SongFacts facts;
    // A player's song with a cover.png of its own, loaded when the song is shown.
    bool userCover = false;
};

struct BundleAsyncData {
    std::string BundleName;
    std::string description;
    std::vector<SongMenuAsyncData> songs;
};

struct StoryMenu {
    SpritePtr ButtonStory;
    SpritePtr CharacterStory;
    std::string BundleName;
    std::string SaveName;
    std::vector<std::string> AssetNames;
    std::vector<std::string> SongNames;
};

// Stage layouts as data; nothing reads them at run time.
struct SceneObject {
    platform::Vector2 position;
    platform::Vector2 size;
    float rotation[4] = {0, 0, 0, 1};
    int layer = 0;
    std::string fileName;
};
struct SceneAnim {
    platform::Vector2 pos;
    platform::Vector2 scale;
    int layer = 0;
};
struct SceneData {
    std::string sceneName;
    SceneObject objects;
    bool activeGf = true;
    bool haveAnim = false;
    std::vector<SceneAnim> sceneAnims;
    platform::Vector3 gfPos;
    platform::Vector3 bfPos;
};

}  // namespace content
