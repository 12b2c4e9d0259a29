#pragma once

namespace content {

// The game's scenes by build index. The numbers are what the catalogue's scene records and
// the engine's scene table use, so a new scene takes the next free number.
enum class SceneId { Menu = 0, Song = 1, Migration = 4, Title = 5 };

constexpr int BuildIndex(SceneId scene) { return static_cast<int>(scene); }

}  // namespace content
