#pragma once

namespace content {

// The game's scenes by build index. The numbers are what the catalogue's scene records and
// the engine's scene table use, so a new scene takes the next free number.
// The game opens on Bootstrap, which opens the first scene (the menu, or the bundle conversion
// when old bundles are found); Extras is a catalogue scene in an asset pack of its own.
enum class SceneId { Menu = 0, Song = 1, Bootstrap = 2, Extras = 3, Migration = 4, Title = 5, Packs = 6 };

constexpr int BuildIndex(SceneId scene) { return static_cast<int>(scene); }

}  // namespace content
