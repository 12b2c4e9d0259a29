#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/render/Geometry.h"

namespace platform {

class Canvas;

// A rectangle in its canvas, placed against its parent's rectangle: anchors (fractions of the
// parent, 0..1 from bottom-left), a pivot (fraction of itself), the pivot's offset from the
// anchors' reference point, and the size beyond the anchors' span. Canvas units, y up.
// The object's transform scale applies around the pivot when drawn, and so does every
// parent's around its own pivot, up to the root canvas. A root canvas's rectangle is the whole
// canvas; its anchors and sizes are not used.
class RectTransform : public Component {
public:
    RectTransform() = default;
    RectTransform(const RectTransform&) = default;

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100, 100};

    // Anchors together at one point.
    void SetAnchors(Vector2 point) { anchorMin = anchorMax = point; }
    // Stretch over the whole parent with no margin.
    void Stretch();
    void SetSize(Vector2 size);  // with the current anchors

    // The rectangle in canvas units relative to the canvas's bottom-left (scale not applied).
    render::RectF RectInCanvas() const;
    // The size of the rectangle (Unity's rect.width/height).
    Vector2 Size() const;
    // The rectangle on screen in pixels (top-left origin), with the transform scales applied
    // around the pivots up the chain.
    render::RectF ScreenRect() const;
    // Moves the pivot to a point on screen (pixels, top-left origin).
    void SetScreenPosition(Vector2 screenPixels);
    // The pivot's position on screen in pixels (top-left origin).
    Vector2 ScreenPivot() const;
    // Its own scale times its parents' up to the root canvas: what its contents are drawn at
    // beyond the canvas scaler (negative when mirrored).
    Vector2 ScaleInCanvas() const;

    Canvas* FindCanvas() const;
    const RectTransform* ParentRect() const;
};

}  // namespace platform
