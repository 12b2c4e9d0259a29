#pragma once

#include <memory>

#include "platform/Math.h"
#include "platform/render/Geometry.h"
#include "platform/render/Texture.h"

namespace platform::render {

// An axis-aligned box in world units, y up.
struct WorldBounds {
    Vector2 min;
    Vector2 max;

    Vector2 Center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
    // Half the size on each axis.
    Vector2 Extents() const { return {(max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f}; }
    Vector2 Size() const { return {max.x - min.x, max.y - min.y}; }
    bool Overlaps(const WorldBounds& other) const {
        return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y && other.min.y < max.y;
    }
};

// A picture cut from a texture: what sprite renderers and UI images show.
struct Sprite {
    std::shared_ptr<Texture> texture;
    // Texture pixels, y down from the texture's top-left; empty means the whole texture.
    RectI region;
    // The point the sprite is placed and turned by, 0..1 from its bottom-left corner.
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
    // Nine-slice borders in pixels, for sliced drawing.
    SliceBorders borders;

    // The region in use (the whole texture when `region` is empty; empty without a texture).
    RectI Region() const;
    Vector2 PixelSize() const;
    // Size in world units at scale 1.
    Vector2 WorldSize() const;
};

// The world box of a quad of `size` world units placed by its normalized `pivot` at `position`,
// scaled by `scale` (negative scales mirror about the pivot). Rotation is not taken into account.
WorldBounds QuadBounds(Vector2 size, Vector2 pivot, Vector2 position, Vector2 scale);

}  // namespace platform::render
