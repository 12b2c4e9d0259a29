#pragma once

#include <algorithm>
#include <cstdint>

namespace platform::render {

struct SizeI {
    int width = 0;
    int height = 0;

    friend bool operator==(SizeI, SizeI) = default;
};

// Integer rectangle in pixels, y down (texture and screen space).
struct RectI {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    bool Empty() const { return w <= 0 || h <= 0; }
    friend bool operator==(RectI, RectI) = default;
};

// Rectangle in screen pixels, y down, with fractional edges.
struct RectF {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    float Right() const { return x + w; }
    float Bottom() const { return y + h; }
    bool Empty() const { return w <= 0.0f || h <= 0.0f; }
    friend bool operator==(RectF, RectF) = default;
};

inline RectI Intersect(RectI a, RectI b) {
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.w, b.x + b.w);
    const int bottom = std::min(a.y + a.h, b.y + b.h);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

inline bool Overlaps(RectF a, RectF b) {
    return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}

// Mirroring of a drawn image; the two flags combine.
enum class Flip : std::uint8_t { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };

constexpr Flip operator|(Flip a, Flip b) {
    return static_cast<Flip>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr Flip operator^(Flip a, Flip b) {
    return static_cast<Flip>(static_cast<std::uint8_t>(a) ^ static_cast<std::uint8_t>(b));
}
constexpr bool HasFlip(Flip value, Flip flag) {
    return (static_cast<std::uint8_t>(value) & static_cast<std::uint8_t>(flag)) != 0;
}

// Nine-slice borders, in the order sprites are authored: left, bottom, right, top.
struct SliceBorders {
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;

    bool Any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
    friend bool operator==(SliceBorders, SliceBorders) = default;
};

}  // namespace platform::render
