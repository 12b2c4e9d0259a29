#pragma once

#include <string>

#include "platform/Math.h"

namespace platform {
class Engine;
class Transform;
}  // namespace platform
namespace content {
class DownloadPanel;
}

namespace scenes {

// The credits of the demo content: a catalogue scene that ships in an asset pack of its own.
inline constexpr const char* kExtrasSceneKey = "Extras";
inline constexpr const char* kExtrasPackName = "extras";

void BuildExtrasScene(platform::Engine& engine);

// The download panel template of a scene's canvas, hidden until a loader spawns a copy; a
// notification tells how each download ended.
content::DownloadPanel* BuildDownloadPanelTemplate(platform::Engine& engine, platform::Transform& canvas);

// A banner at the top of a canvas that goes by itself after a few seconds.
void ShowNotification(platform::Engine& engine, platform::Transform& canvas, const std::string& text,
                      platform::Color background);

}  // namespace scenes
