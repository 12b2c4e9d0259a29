#pragma once

#include "menu/MenuParts.h"

namespace platform {
class Engine;
class Transform;
}  // namespace platform

namespace scenes {

// The menu's results panel, under `canvas`, hidden until a finished run opens it.
menu::ResultsParts BuildResultsScreen(platform::Engine& engine, platform::Transform& canvas);

}  // namespace scenes
