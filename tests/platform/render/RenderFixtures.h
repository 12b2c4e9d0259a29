#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <string>

#include "platform/render/Image.h"

namespace render_test {

using platform::render::DecodedImage;
using platform::render::Rgba8;

inline constexpr Rgba8 kRed{255, 0, 0, 255};
inline constexpr Rgba8 kGreen{0, 255, 0, 255};
inline constexpr Rgba8 kBlue{0, 0, 255, 255};
inline constexpr Rgba8 kWhite{255, 255, 255, 255};
inline constexpr Rgba8 kBlack{0, 0, 0, 255};
inline constexpr Rgba8 kYellow{255, 255, 0, 255};

// Four quadrants: red top-left, green top-right, blue bottom-left, white bottom-right, so every
// flip and turn lands a different colour in each corner.
inline DecodedImage QuadrantImage(int size) {
    DecodedImage image(size, size, kRed);
    const int half = size / 2;
    image.FillRect(half, 0, size - half, half, kGreen);
    image.FillRect(0, half, half, size - half, kBlue);
    image.FillRect(half, half, size - half, size - half, kWhite);
    return image;
}

inline std::string Describe(Rgba8 p) {
    char text[32];
    std::snprintf(text, sizeof text, "(%d, %d, %d, %d)", p.r, p.g, p.b, p.a);
    return text;
}

// Software-renderer blending may differ from the exact value by a rounding step.
inline ::testing::AssertionResult PixelNear(const DecodedImage& image, int x, int y, Rgba8 expected,
                                            int tolerance = 2) {
    const Rgba8 actual = image.At(x, y);
    const auto near = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (near(actual.r, expected.r) && near(actual.g, expected.g) && near(actual.b, expected.b) &&
        near(actual.a, expected.a)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << Describe(actual)
                                         << ", expected " << Describe(expected);
}

// The window tests need SDL's dummy video driver when run outside CTest (which sets it).
inline void UseDummyVideo() { setenv("SDL_VIDEODRIVER", "dummy", 0); }

}  // namespace render_test
