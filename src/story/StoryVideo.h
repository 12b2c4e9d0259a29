#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Routine.h"

namespace story {

// The full-screen video of a week's script: the player is set by the app (a window plays it,
// a headless run decodes it at full speed). A run awaits the returned operation.
using VideoStarter = std::function<std::shared_ptr<const platform::AsyncOperation>(const std::string& file)>;
void SetVideoStarter(VideoStarter starter);
// Starts `file`; nullptr when no player is set (the video counts as finished).
std::shared_ptr<const platform::AsyncOperation> StartVideo(const std::string& file);

}  // namespace story
