/*
 * Converts between world units with y up and screen pixels with y down, and turns sprites into
 * draws for the render device. All conversions share one scale taken from the screen height.
 * QuadToScreen does the placing, mirroring and turning; the two sprite methods feed it their size
 * and pivot and add texture, colour and, for sliced sprites, borders.
 */
#include "platform/render/OrthoCamera.h"

#include <cmath>

namespace platform::render {

float OrthoCamera::PixelsPerUnit() const {
    // A height of 720 with orthographicSize 5 gives 72 pixels per unit. orthographicSize must not
    // be zero.
    return static_cast<float>(screenSize.height) / (2.0f * orthographicSize);
}

Vector2 OrthoCamera::WorldToScreen(Vector2 world) const {
    const float ppu = PixelsPerUnit();
    // With the camera at the origin, a 1280 x 720 screen and 72 pixels per unit, world (1, 1)
    // lands on (712, 288); y is subtracted because the axes point opposite ways.
    return {(world.x - position.x) * ppu + screenSize.width * 0.5f,
            screenSize.height * 0.5f - (world.y - position.y) * ppu};
}

Vector2 OrthoCamera::ScreenToWorld(Vector2 screen) const {
    // Undoes WorldToScreen step by step, so the two must change together. The screen height must
    // not be zero here.
    const float ppu = PixelsPerUnit();
    return {(screen.x - screenSize.width * 0.5f) / ppu + position.x,
            (screenSize.height * 0.5f - screen.y) / ppu + position.y};
}

WorldBounds OrthoCamera::VisibleBounds() const {
    const float halfWidth = orthographicSize * static_cast<float>(screenSize.width) / screenSize.height;
    return {{position.x - halfWidth, position.y - orthographicSize},
            {position.x + halfWidth, position.y + orthographicSize}};
}

ScreenQuad OrthoCamera::QuadToScreen(Vector2 size, Vector2 pivot, Vector2 worldPosition, Vector2 scale, Flip flip,
                                     float rotationDegrees) const {
    if (HasFlip(flip, Flip::Horizontal)) {
        // Folding the flip into the scale's sign lets a flip and a negative scale cancel out.
        scale.x = -scale.x;
    }
    if (HasFlip(flip, Flip::Vertical)) {
        scale.y = -scale.y;
    }
    // The signed extent: a negative size mirrors just as a negative scale does.
    const float sx = size.x * scale.x, sy = size.y * scale.y;
    const float ppu = PixelsPerUnit();
    const float w = std::abs(sx) * ppu;
    const float h = std::abs(sy) * ppu;
    // A mirrored quad has its pivot at the mirrored fraction of its on-screen box.
    const float fromLeft = sx < 0 ? 1.0f - pivot.x : pivot.x;
    const float fromBottom = sy < 0 ? 1.0f - pivot.y : pivot.y;
    const Vector2 anchor = WorldToScreen(worldPosition);

    ScreenQuad quad;
    // The pivot fraction counts from the bottom but the screen from the top: 0.25 up a box 100
    // pixels high is 75 pixels down.
    quad.pivot = {fromLeft * w, (1.0f - fromBottom) * h};
    quad.rect = {anchor.x - quad.pivot.x, anchor.y - quad.pivot.y, w, h};
    quad.flip = (sx < 0 ? Flip::Horizontal : Flip::None) | (sy < 0 ? Flip::Vertical : Flip::None);
    quad.rotationDegrees = -rotationDegrees;
    return quad;
}

QuadDraw OrthoCamera::SpriteDraw(const Sprite& sprite, Vector2 worldPosition, Vector2 scale, Color color, Flip flip,
                                 float rotationDegrees) const {
    const ScreenQuad q = QuadToScreen(sprite.WorldSize(), sprite.pivot, worldPosition, scale, flip, rotationDegrees);
    // The draw holds a raw texture pointer, so the texture must stay alive until it is drawn.
    return {sprite.texture.get(), sprite.Region(), q.rect, color, q.flip, q.rotationDegrees, q.pivot};
}

SlicedDraw OrthoCamera::SlicedSpriteDraw(const Sprite& sprite, Vector2 size, Vector2 worldPosition, Vector2 scale,
                                         Color color, Flip flip, float rotationDegrees) const {
    const ScreenQuad q = QuadToScreen(size, sprite.pivot, worldPosition, scale, flip, rotationDegrees);
    // Texture pixels become world units through the sprite's pixelsPerUnit, then screen pixels: a
    // border of 10 at 100 per unit, scale 2 and 72 pixels per unit gives 14.4. The absolute value
    // keeps borders positive, as q.flip already carries the mirroring.
    const float kx = std::abs(scale.x) * PixelsPerUnit() / sprite.pixelsPerUnit;
    const float ky = std::abs(scale.y) * PixelsPerUnit() / sprite.pixelsPerUnit;
    const SliceBorders& b = sprite.borders;
    return {{sprite.texture.get(), sprite.Region(), q.rect, color, q.flip, q.rotationDegrees, q.pivot},
            b,
            {b.left * kx, b.bottom * ky, b.right * kx, b.top * ky}};
}

}  // namespace platform::render
