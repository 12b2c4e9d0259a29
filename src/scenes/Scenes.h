#pragma once

#include <filesystem>
#include <string>

#include "platform/render/Geometry.h"

namespace platform {
class Engine;
}

namespace scenes {

// The screen every scene is laid out for (the canvases' reference resolution and the song's
// 16:9 stage): a window of another shape shows it scaled to fit, with bars.
inline constexpr platform::render::SizeI kLayoutSize{1280, 720};

// Points every reader of content (catalogue, packs, authored assets, built-in resources) at
// one content folder. Throws when the folder is not a content folder.
void UseContent(const std::filesystem::path& contentRoot);

// Registers the game's scenes under their content::SceneId build indices: the menu ("Menu"),
// the song scene, the bootstrap scene the game opens on and the "Extras" catalogue scene.
void RegisterScenes(platform::Engine& engine);

// The asset pack a song's record lives in, or empty.
std::string PackOfSong(const std::string& assetName);

}  // namespace scenes
