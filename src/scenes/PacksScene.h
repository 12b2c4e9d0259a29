#pragma once

namespace platform {
class Engine;
}

namespace scenes {

// The "Packs" screen: what the pack store offers, with each pack's size and state (installed,
// update, not installed, downloading with its rate), and a button to install, update, cancel or
// remove it.
inline constexpr const char* kPacksSceneKey = "Packs";

void BuildPacksScene(platform::Engine& engine);

}  // namespace scenes
