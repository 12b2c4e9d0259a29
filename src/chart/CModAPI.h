#pragma once

#include <cstdint>

#include "platform/Math.h"

namespace Vyxora {

// A small numeric toolbox, static and stateless.
class CModAPI {
public:
    // Whether RandomColor may pick the alpha too. It never does: the alpha is always 1, and the
    // choice is kept only so callers can say what they asked for.
    enum class AlphaChoice { Opaque, Random };

    // first - second * trunc(first / second): the sign of `first`. A `second` of 0 gives `first`.
    static std::int32_t Remainder(std::int32_t first, std::int32_t second);
    // std::fmod: the sign of `first`.
    static float Remainder(float first, float second);
    // Hue, saturation and value each uniform in 0-1 from platform::Random; alpha 1.
    static platform::Color RandomColor(AlphaChoice randomAlpha = AlphaChoice::Opaque);
};

}  // namespace Vyxora
