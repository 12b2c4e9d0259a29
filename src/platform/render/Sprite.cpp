#include "platform/render/Sprite.h"

#include <algorithm>

namespace platform::render {

RectI Sprite::Region() const {
    // A sprite loaded without a render device keeps its size in `region`.
    if (!region.Empty()) {
        return region;
    }
    if (texture == nullptr) {
        return {};
    }
    return {0, 0, texture->Width(), texture->Height()};
}

Vector2 Sprite::PixelSize() const {
    const RectI r = Region();
    return {static_cast<float>(r.w), static_cast<float>(r.h)};
}

Vector2 Sprite::WorldSize() const {
    const Vector2 pixels = PixelSize();
    return {pixels.x / pixelsPerUnit, pixels.y / pixelsPerUnit};
}

WorldBounds QuadBounds(Vector2 size, Vector2 pivot, Vector2 position, Vector2 scale) {
    // Corners relative to the pivot, then scaled: a negative scale swaps the two ends.
    const float x0 = -pivot.x * size.x * scale.x, x1 = (1.0f - pivot.x) * size.x * scale.x;
    const float y0 = -pivot.y * size.y * scale.y, y1 = (1.0f - pivot.y) * size.y * scale.y;
    return {{position.x + std::min(x0, x1), position.y + std::min(y0, y1)},
            {position.x + std::max(x0, x1), position.y + std::max(y0, y1)}};
}

}  // namespace platform::render
