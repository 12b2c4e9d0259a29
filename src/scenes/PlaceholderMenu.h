#pragma once

namespace platform {
class Engine;
}

namespace scenes {

// Scene 0 until the real menu exists: pick a bundle, a song and a difficulty, and play.
void BuildPlaceholderMenu(platform::Engine& engine);

}  // namespace scenes
