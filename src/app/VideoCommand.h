#pragma once

#include <string>
#include <vector>

namespace app {

// `beatduel video FILE [--content DIR] [--size WxH] [--no-subtitles] [--headless]
// [--screenshot FILE [--screenshot-at SECONDS]]`: plays one video of the content's videos/
// folder full screen with its subtitles, as a story week shows it, and exits when it ends. In a
// window on the real clock by default; --headless runs on the manual clock without one (then a
// screenshot is the only output). `args` are the words after "video". Returns the exit status:
// 0 played, 1 it could not be played, 2 bad usage.
int RunVideoCommand(const std::vector<std::string>& args);

}  // namespace app
