#pragma once

#include <cstdint>

namespace platform {

// Names one tween for TweenManager::Kill and IsActive; 0 is no tween.
using TweenId = std::uint64_t;

}  // namespace platform
