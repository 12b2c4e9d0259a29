#pragma once

#include <vector>

namespace platform {
class Engine;
class GameObject;
}

namespace scenes {

// The song scene (build index 1), as content would author it: cameras, stage, singers,
// receptors and note pools, the interface, the pause and death screens, the controls.
void BuildSongScene(platform::Engine& engine);

// The templates the song scene copies at run time (note heads, hold pieces, judgement popups,
// scene animations), so tests can check that copies stand on their own.
std::vector<platform::GameObject*> SongSceneTemplates(platform::Engine& engine);

// The three objects that live for the whole game (the loading transition, the UI sound
// player, the ads manager). Every scene builds them; only the first of each stays.
void BuildPersistentObjects(platform::Engine& engine);

}  // namespace scenes
