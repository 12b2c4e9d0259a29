#pragma once

#include "menu/MenuParts.h"

namespace menu {
class MenuV2;
}
namespace platform {
class Engine;
class Transform;
}  // namespace platform

namespace scenes {

// The menu's note colours and meters panel (menu::NoteCustomization), under `canvas`, hidden
// until the options open it.
void BuildNoteColorsScreen(platform::Engine& engine, platform::Transform& canvas, menu::MenuV2& menu,
                           menu::OptionsParts& options);

}  // namespace scenes
