/*
 * Computes remainders that take the sign of the first operand, and builds random opaque colours.
 */
#include "chart/CModAPI.h"

#include <cmath>

#include "platform/Random.h"

namespace Vyxora {

std::int32_t CModAPI::Remainder(std::int32_t first, std::int32_t second) {
    if (second == 0) return first;
    // In 64 bits, so INT32_MIN by -1 gives its true remainder 0 instead of overflowing.
    const std::int64_t a = first;
    // For -7 and 3 the quotient truncates to -2, giving -7 + 6 = -1.
    const std::int64_t b = second;
    return static_cast<std::int32_t>(a - b * (a / b));
}

// Unlike the integer form, a second of 0 gives NaN.
float CModAPI::Remainder(float first, float second) { return std::fmod(first, second); }

platform::Color CModAPI::RandomColor(AlphaChoice) {
    // Separate statements fix the order of the draws; function arguments have none.
    const float hue = platform::Random::Value();
    const float saturation = platform::Random::Value();
    const float value = platform::Random::Value();
    return platform::Color::FromHsv(hue, saturation, value, 1.0f);
}

}  // namespace Vyxora
