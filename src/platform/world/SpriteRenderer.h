#pragma once

#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/render/Sprite.h"
#include "platform/world/SpritePtr.h"

namespace platform {

enum class SpriteDrawMode { Simple, Sliced };

// Draws a sprite in the world at its object's position and scale, seen through every camera
// whose culling mask holds the object's layer. Lower sorting orders are drawn first.
class SpriteRenderer : public Component {
public:
    SpriteRenderer() = default;
    SpriteRenderer(const SpriteRenderer&) = default;

    SpritePtr sprite;
    bool flipX = false;
    bool flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    // World size of a sliced sprite (before the object's scale); unused in simple mode.
    Vector2 size{1, 1};
    int sortingOrder = 0;
    // When set, only the part inside this mask's bounds is drawn.
    bool visibleInsideMask = false;

    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }

    // The world rectangle the sprite covers now (empty at the position when there is none).
    render::WorldBounds Bounds() const;

    static const std::vector<SpriteRenderer*>& All();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Color color_ = Color::White();
};

// A rectangular mask: sprite renderers marked visibleInsideMask with a sorting order inside
// [backSortingOrder, frontSortingOrder] are clipped to its bounds.
class SpriteMask : public Component {
public:
    SpriteMask() = default;
    SpriteMask(const SpriteMask&) = default;

    SpritePtr sprite;
    int backSortingOrder = -32768;
    int frontSortingOrder = 32767;

    render::WorldBounds Bounds() const;
    static const std::vector<SpriteMask*>& All();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
