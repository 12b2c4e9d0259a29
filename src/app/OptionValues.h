#pragma once

#include <string>

#include "platform/render/Geometry.h"

namespace app {

// "WIDTHxHEIGHT", each side 64..8192 pixels.
bool ParseSize(const std::string& text, platform::render::SizeI& size);
// A number of seconds, 0 up to (not including) an hour.
bool ParseSeconds(const std::string& text, double& seconds);

}  // namespace app
