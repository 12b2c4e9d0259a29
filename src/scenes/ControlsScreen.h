#pragma once

#include "menu/MenuParts.h"

namespace platform {
class Engine;
class Transform;
}  // namespace platform

namespace scenes {

// The menu's controls panel (keys for the lanes and pause, on-screen controls), under
// `canvas`, hidden until the options open it.
void BuildControlsScreen(platform::Engine& engine, platform::Transform& canvas, menu::OptionsParts& options);

}  // namespace scenes
