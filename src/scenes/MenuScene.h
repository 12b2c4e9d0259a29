#pragma once

#include <vector>

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

namespace scenes {

// Scene 0: the main menu with free play, story, options and the button layout editor.
void BuildMenuScene(platform::Engine& engine);

// The templates the menu scene copies at run time (bundle and song buttons, week cells, the
// extras' download panel), so tests can check that copies stand on their own.
std::vector<const platform::GameObject*> MenuSceneTemplates(platform::Engine& engine);

}  // namespace scenes
