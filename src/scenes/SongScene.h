#pragma once

namespace platform {
class Engine;
}

namespace scenes {

// The song scene (build index 1), as content would author it: cameras, stage, singers,
// receptors and note pools, the interface, the pause and death screens, the controls.
void BuildSongScene(platform::Engine& engine);

// The three objects that live for the whole game (the loading transition, the UI sound
// player, the ads manager). Every scene builds them; only the first of each stays.
void BuildPersistentObjects(platform::Engine& engine);

}  // namespace scenes
