#pragma once

#include <cstdint>

namespace platform {

// What the keyboard's arrows, Enter and Escape (and a gamepad's d-pad, A and B) mean to a menu.
enum class NavAction : std::uint8_t { Up, Down, Left, Right, Confirm, Back };

}  // namespace platform
