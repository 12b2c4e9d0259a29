#pragma once

#include "platform/Math.h"
#include "platform/render/Geometry.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Sprite.h"

namespace platform::render {

// Where a world quad lands on screen, ready for a QuadDraw.
struct ScreenQuad {
    RectF rect;
    Flip flip = Flip::None;
    Vector2 pivot;                // screen pixels from rect's top-left
    float rotationDegrees = 0.0f; // clockwise on screen
};

// The maths of an orthographic 2D camera looking down at the world (y up) and showing it on a
// screen (y down). `orthographicSize` is half the visible height in world units; the visible width
// follows the screen's aspect. Plain value: copy it freely.
struct OrthoCamera {
    float orthographicSize = 5.0f;
    Vector2 position;  // world point shown at the screen's centre
    SizeI screenSize{1280, 720};

    // Screen pixels per world unit.
    float PixelsPerUnit() const;
    Vector2 WorldToScreen(Vector2 world) const;
    Vector2 ScreenToWorld(Vector2 screen) const;
    // What the camera sees, for culling.
    WorldBounds VisibleBounds() const;

    // A quad of `size` world units whose normalized `pivot` (from its bottom-left) sits at
    // `position`, scaled (negative mirrors about the pivot), mirrored again by `flip` as a sprite
    // renderer's flip does, and turned counterclockwise by `rotationDegrees` about the pivot.
    ScreenQuad QuadToScreen(Vector2 size, Vector2 pivot, Vector2 position, Vector2 scale = {1, 1},
                            Flip flip = Flip::None, float rotationDegrees = 0.0f) const;

    // A sprite drawn at its own size.
    QuadDraw SpriteDraw(const Sprite& sprite, Vector2 position, Vector2 scale = {1, 1}, Color color = Color::White(),
                        Flip flip = Flip::None, float rotationDegrees = 0.0f) const;
    // A sprite drawn sliced at `size` world units (before scale): its borders keep their pixel size
    // relative to the sprite's pixels per unit, times the scale.
    SlicedDraw SlicedSpriteDraw(const Sprite& sprite, Vector2 size, Vector2 position, Vector2 scale = {1, 1},
                                Color color = Color::White(), Flip flip = Flip::None,
                                float rotationDegrees = 0.0f) const;
};

}  // namespace platform::render
