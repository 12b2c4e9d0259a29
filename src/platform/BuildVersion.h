#pragma once

#include <string_view>

namespace platform {

// The version this program was built as: the project's version, with the source tree's git
// description when the build had one ("0.1.0+g1a2b3c4"). Baked in when the build is configured;
// a replay records it, so it is refused by a build that may judge differently.
std::string_view BuildVersion();

}  // namespace platform
