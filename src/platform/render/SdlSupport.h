#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Math.h"

// Small conversions shared by the SDL-backed sources of this folder; not part of its interface.
namespace platform::render::detail {

// A colour channel 0..1 as the byte SDL wants, rounded to nearest.
std::uint8_t ToByte(float channel);

// Throws std::runtime_error with `what` followed by SDL's last error text.
[[noreturn]] void ThrowSdlError(std::string_view what);

}  // namespace platform::render::detail
