#pragma once

#include <string>

namespace platform {
class Engine;
}

namespace menu {

// The choices the options panel steps through, in order: the display's rate, fixed rates, none.
inline constexpr int kMaxFpsChoices[] = {0, 60, 120, 144, 240, -1};
// The rate used when the display does not say its own (a virtual display reads 0 Hz).
inline constexpr int kFallbackRefreshHz = 60;

// Frames per second for a maxFps setting on a display refreshing at `displayHz` (0: unknown):
// the display's rate (or the fallback), the number itself, or 0 for unlimited.
int FrameRateFor(int maxFps, int displayHz);
// The next choice `step` places along kMaxFpsChoices (a value between choices goes to the
// nearest one that way), held at the ends.
int StepMaxFpsChoice(int maxFps, int step);
// As the panel shows it: "Display 144 Hz", "Display 60 Hz", "120 fps", "Unlimited".
std::string MaxFpsText(int maxFps, int displayHz);

// The display's refresh rate as the window reads it, 0 when there is no window or it does not say.
int DisplayRefreshHz();
// Gives the engine the settings' frame rate and vsync (the real clock only: a run on the manual
// clock keeps its fixed step). A display that does not say its rate is logged, once.
void ApplyFramePacing(platform::Engine& engine);

}  // namespace menu
