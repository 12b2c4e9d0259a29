#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/render/Geometry.h"

namespace platform {

class Canvas;

// Where one axis of canvas units lands once the scales above are applied: a * x + b.
struct AxisMap {
    float a = 1.0f;
    float b = 0.0f;

    float operator()(float x) const { return a * x + b; }
};

// A rectangle's layout in its canvas, as a walk from the canvas down carries it: the rectangle
// before any scale (canvas units from the canvas's bottom-left, y up), its pivot point, and the
// maps of the scales from the root canvas down to its parent (`parentX`, `parentY`) and down to
// itself (`x`, `y`).
struct RectFrame {
    render::RectF rect;
    Vector2 pivotPoint;
    AxisMap x, y;
    AxisMap parentX, parentY;
};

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
    // The width and height of the rectangle in canvas units (scale not applied).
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

    // The layout of this rectangle, found by walking up to the root canvas.
    RectFrame Frame() const;
    // The layout of this rectangle given its parent's (the root canvas's own for a root canvas
    // ignores `parent`): a walk from the canvas down lays out a whole tree in one pass.
    RectFrame FrameIn(const RectFrame& parent) const;
    // What a child of an object without a rectangle lays out in: the root canvas's rectangle,
    // under the scales of `above` (the frame of the nearest rectangle above).
    static RectFrame PassThrough(const RectFrame& above, Vector2 rootSize);
    // A frame's rectangle on screen: pixels, top-left origin, edges in order even when mirrored.
    static render::RectF ScreenRectOf(const RectFrame& frame, float scaleFactor, float canvasHeight);
};

}  // namespace platform
