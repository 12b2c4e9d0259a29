/*
 * Supplies small value types for positions and colours, blending between them, and range-checked
 * narrowing of doubles. The functions work on their arguments alone and keep no state. The vector
 * and colour forms of Lerp apply the scalar one to each component.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace platform {

// World units for positions and sizes; colour channels run 0 to 1.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vector2 operator*(Vector2 a, float k) { return {a.x * k, a.y * k}; }
    friend bool operator==(Vector2, Vector2) = default;
};

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vector3 operator*(Vector3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
    friend bool operator==(Vector3, Vector3) = default;
};

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    friend bool operator==(Color, Color) = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // Hue, saturation and value each 0 to 1.
    static Color FromHsv(float h, float s, float v, float alpha = 1.0f);
};

// t is not clamped: Lerp(0, 10, 1.5) gives 15.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}
inline Color Lerp(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

inline Color Color::FromHsv(float h, float s, float v, float alpha) {
    // Wraps the hue into one turn, so -0.25 becomes 0.75. With s and v at 1 that gives sector 4.5,
    // i = 4, f = 0.5, t = 0.5 and p = 0, hence red 0.5, green 0, blue 1.
    h = h - std::floor(h);
    const float sector = h * 6.0f;
    // A tiny negative hue can round up to exactly 1 above, making the sector 6; the remainder
    // brings it back to 0.
    const int i = static_cast<int>(sector) % 6;
    const float f = sector - std::floor(sector);
    const float p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    switch (i) {
        case 0: return {v, t, p, alpha};
        case 1: return {q, v, p, alpha};
        case 2: return {p, v, t, alpha};
        case 3: return {p, q, v, alpha};
        case 4: return {t, p, v, alpha};
        default: return {v, p, q, alpha};
    }
}

// Conversions from outside numbers that are never undefined: nothing when the value is not
// finite or does not fit (an int is cut toward zero).
inline std::optional<int> CheckedInt(double value) {
    // Both bounds are exclusive and one past the int range because the cast drops the fraction:
    // 2147483647.9 still fits as 2147483647.
    if (!std::isfinite(value) || value <= -2147483649.0 || value >= 2147483648.0) return std::nullopt;
    return static_cast<int>(value);
}
inline std::optional<float> CheckedFloat(double value) {
    // The limit is compared as double, before narrowing, since casting a value beyond float's
    // range is undefined.
    if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(value);
}

}  // namespace platform
