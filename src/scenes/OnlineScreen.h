#pragma once

#include "menu/MenuParts.h"

namespace platform {
class Engine;
class Transform;
}  // namespace platform

namespace scenes {

// The Online section of the options (the score server's address; create an account, log in,
// log out), under `canvas`, hidden until the options open it.
void BuildOnlineScreen(platform::Engine& engine, platform::Transform& canvas, menu::OptionsParts& options);

}  // namespace scenes
