#pragma once

namespace platform {
class Engine;
class Transform;
}  // namespace platform
namespace menu {
class MenuV2;
}

namespace scenes {

// The menu's results panel, under `canvas`, hidden until a finished run opens it.
void BuildResultsScreen(platform::Engine& engine, platform::Transform& canvas, menu::MenuV2& menu);

}  // namespace scenes
