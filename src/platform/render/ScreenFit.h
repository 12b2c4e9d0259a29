#pragma once

#include <optional>

#include "platform/render/Geometry.h"

namespace platform::render {

// Where the game's screen lies in a window: the largest rectangle of the layout's shape that the
// window holds, centred, so a scene laid out for one shape is scaled to fit any window and the
// rest of the window is left as bars. Without a layout the screen is the whole window.
RectI FitScreen(SizeI window, std::optional<SizeI> layout);

}  // namespace platform::render
