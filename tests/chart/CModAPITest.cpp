/*
 * Checks the remainder functions for signs and zero divisors, and the random color for its range
 * and for the order in which it draws from the shared random generator.
 */
#include "chart/CModAPI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Random.h"

namespace {

using Vyxora::CModAPI;

TEST(CModAPI, IntegerRemainderTakesTheSignOfTheFirst) {
    // The result follows the first number: -7 rem 3 is -1, while 7 rem -3 is 1. A zero divisor
    // returns the first number. The smallest integer with -1 must give 0, though the plain C++
    // operator is undefined there.
    const struct {
        std::int32_t first, second, expected;
    } cases[] = {
        {7, 3, 1},   {-7, 3, -1}, {7, -3, 1}, {-7, -3, -1}, {7, 0, 7},
        {-8, 4, 0},  {9, 4, 1},   {std::numeric_limits<std::int32_t>::min(), -1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CModAPI::Remainder(c.first, c.second), c.expected) << c.first << " rem " << c.second;
    }
}

TEST(CModAPI, FloatRemainderIsFmod) {
    EXPECT_FLOAT_EQ(CModAPI::Remainder(-7.5f, 2.0f), -1.5f);
    EXPECT_FLOAT_EQ(CModAPI::Remainder(7.5f, -2.0f), 1.5f);
    EXPECT_TRUE(std::isnan(CModAPI::Remainder(1.0f, 0.0f)));
}

TEST(CModAPI, RandomColorIsOpaqueAndRepeatableFromTheSeed) {
    platform::Random::Seed(42);
    const platform::Color first = CModAPI::RandomColor(CModAPI::AlphaChoice::Random);
    // Seeding again replays the same draws, which shows that hue, saturation and value are taken
    // in this order. Alpha stays 1 even with AlphaChoice::Random.
    platform::Random::Seed(42);
    const float h = platform::Random::Value(), s = platform::Random::Value(), v = platform::Random::Value();
    EXPECT_EQ(first, platform::Color::FromHsv(h, s, v, 1.0f));
    bool varied = false;
    for (int i = 0; i < 50; ++i) {
        const platform::Color c = CModAPI::RandomColor();
        EXPECT_EQ(c.a, 1.0f);
        for (float channel : {c.r, c.g, c.b}) {
            EXPECT_GE(channel, 0.0f);
            EXPECT_LE(channel, 1.0f);
        }
        varied = varied || !(c == first);
    }
    EXPECT_TRUE(varied);
}

}  // namespace
