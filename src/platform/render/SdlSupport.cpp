/*
 * Turns float colour channels into bytes, clamping before rounding so that 0.5 gives 128, and
 * raises SDL failures as exceptions.
 */
#include "platform/render/SdlSupport.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace platform::render::detail {

std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

void ThrowSdlError(std::string_view what) {
    throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

}  // namespace platform::render::detail
