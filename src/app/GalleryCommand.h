#pragma once

#include <string>
#include <vector>

namespace app {

// `beatduel gallery [--content DIR] [--size WxH] [--screenshot FILE [--screenshot-at SECONDS]]`:
// the developer gallery of the engine's drawing, UI and sound. In a window by default; with
// --screenshot it runs headless on the manual clock, writes the frame at the given time (2 s
// by default) and exits. `args` are the words after "gallery". Returns the exit status: 0 done,
// 1 the gallery could not run, 2 bad usage.
int RunGalleryCommand(const std::vector<std::string>& args);

}  // namespace app
