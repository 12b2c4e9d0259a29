#pragma once

namespace platform {
class Engine;
}

namespace scenes {

// Scene 0: the main menu with free play, story, options and the button layout editor.
void BuildMenuScene(platform::Engine& engine);

}  // namespace scenes
