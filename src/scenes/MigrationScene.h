#pragma once

namespace platform {
class Engine;
}

namespace scenes {

inline constexpr const char* kMigrationSceneKey = "Migration";
inline constexpr const char* kTitleSceneKey = "Title";

// The bundle conversion screen, opened at start when the data folder holds old bundles.
void BuildMigrationScene(platform::Engine& engine);
// The short title card the conversion screen leaves to; it leads to the menu.
void BuildTitleScene(platform::Engine& engine);

}  // namespace scenes
