#pragma once

namespace platform::render {

// Whether a window manager runs on the X display SDL will use. Without one nobody grants a
// window's request to go full screen: SDL then believes it has the whole screen while the X
// window keeps its first size. True when the display is not X11 (others manage their windows).
bool WindowManagerRunning();

}  // namespace platform::render
