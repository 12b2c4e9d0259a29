#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"

namespace platform {
namespace {

struct Frame {
    render::RectF rect;  // canvas units, bottom-left origin, y up
    Vector2 pivotPoint;
};

bool IsRootCanvas(const GameObject& object) {
    const Canvas* canvas = object.GetComponent<Canvas>();
    return canvas && canvas->IsRoot();
}

const Canvas* RootCanvasOf(const RectTransform& r) {
    const Canvas* canvas = r.FindCanvas();
    return canvas ? &canvas->Root() : nullptr;
}

Vector2 RootSize(const RectTransform& r) {
    if (const Canvas* root = RootCanvasOf(r)) return root->Size();
    const render::SizeI screen = Canvas::ScreenSize();
    return {static_cast<float>(screen.width), static_cast<float>(screen.height)};
}

Frame Unscaled(const RectTransform& r);

render::RectF ParentRectOf(const RectTransform& r) {
    if (const RectTransform* parent = r.ParentRect()) return Unscaled(*parent).rect;
    const Vector2 size = RootSize(r);
    return {0, 0, size.x, size.y};
}

// The layout before any transform scale: the root canvas covers the screen, everything else
// (nested canvases too) sits in its parent's rectangle by its anchors.
Frame Unscaled(const RectTransform& r) {
    if (IsRootCanvas(r.gameObject())) {
        const Vector2 size = RootSize(r);
        return {{0, 0, size.x, size.y}, {size.x * r.pivot.x, size.y * r.pivot.y}};
    }
    const render::RectF p = ParentRectOf(r);
    const float ax0 = p.x + p.w * r.anchorMin.x, ax1 = p.x + p.w * r.anchorMax.x;
    const float ay0 = p.y + p.h * r.anchorMin.y, ay1 = p.y + p.h * r.anchorMax.y;
    const float w = (ax1 - ax0) + r.sizeDelta.x;
    const float h = (ay1 - ay0) + r.sizeDelta.y;
    const float px = ax0 + (ax1 - ax0) * r.pivot.x + r.anchoredPosition.x;
    const float py = ay0 + (ay1 - ay0) * r.pivot.y + r.anchoredPosition.y;
    return {{px - w * r.pivot.x, py - h * r.pivot.y, w, h}, {px, py}};
}

// Calls visit(pivotPoint, scale) for each rectangle from `r` (or its parent) up to the root
// canvas: every level scales what is below it about its own unscaled pivot, innermost first.
template <class Visit>
void ForEachScaleLevel(const RectTransform& r, bool includeSelf, Visit&& visit) {
    for (const Transform* t = &r.transform(); t; t = t->Parent()) {
        const GameObject& object = t->gameObject();
        const auto* level = object.GetComponent<RectTransform>();
        if (level && (includeSelf || level != &r)) visit(Unscaled(*level).pivotPoint, Vector2{t->localScale.x, t->localScale.y});
        if (IsRootCanvas(object)) break;
    }
}

// From canvas units (y up) to screen pixels (y down).
Vector2 ToScreen(const RectTransform& r, Vector2 canvasPoint) {
    const Canvas* root = RootCanvasOf(r);
    const float k = root ? root->ScaleFactor() : 1.0f;
    return {canvasPoint.x * k, (RootSize(r).y - canvasPoint.y) * k};
}

}  // namespace

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

void RectTransform::SetSize(Vector2 size) {
    const render::RectF p = ParentRectOf(*this);
    sizeDelta = {size.x - p.w * (anchorMax.x - anchorMin.x), size.y - p.h * (anchorMax.y - anchorMin.y)};
}

render::RectF RectTransform::RectInCanvas() const { return Unscaled(*this).rect; }

Vector2 RectTransform::Size() const {
    const render::RectF r = RectInCanvas();
    return {r.w, r.h};
}

const RectTransform* RectTransform::ParentRect() const {
    const Transform* parent = transform().Parent();
    return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::FindCanvas() const { return gameObject().GetComponentInParent<Canvas>(); }

render::RectF RectTransform::ScreenRect() const {
    const render::RectF own = Unscaled(*this).rect;
    float x0 = own.x, x1 = own.Right(), y0 = own.y, y1 = own.y + own.h;
    ForEachScaleLevel(*this, true, [&](Vector2 p, Vector2 s) {
        x0 = p.x + (x0 - p.x) * s.x;
        x1 = p.x + (x1 - p.x) * s.x;
        y0 = p.y + (y0 - p.y) * s.y;
        y1 = p.y + (y1 - p.y) * s.y;
    });
    // A negative scale swaps the edges.
    const Vector2 topLeft = ToScreen(*this, {std::min(x0, x1), std::max(y0, y1)});
    const Vector2 bottomRight = ToScreen(*this, {std::max(x0, x1), std::min(y0, y1)});
    return {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}

Vector2 RectTransform::ScreenPivot() const {
    // Its own scale turns the rectangle about the pivot, which stays put.
    Vector2 point = Unscaled(*this).pivotPoint;
    ForEachScaleLevel(*this, false, [&](Vector2 p, Vector2 s) {
        point = {p.x + (point.x - p.x) * s.x, p.y + (point.y - p.y) * s.y};
    });
    return ToScreen(*this, point);
}

Vector2 RectTransform::ScaleInCanvas() const {
    Vector2 scale{1, 1};
    ForEachScaleLevel(*this, true, [&](Vector2, Vector2 s) { scale = {scale.x * s.x, scale.y * s.y}; });
    return scale;
}

void RectTransform::SetScreenPosition(Vector2 screenPixels) {
    const Vector2 now = ScreenPivot();
    const Canvas* root = RootCanvasOf(*this);
    const float k = root ? root->ScaleFactor() : 1.0f;
    // Moving the anchored position by one unit moves the pivot by the parents' scale on screen.
    Vector2 parents{1, 1};
    ForEachScaleLevel(*this, false, [&](Vector2, Vector2 s) { parents = {parents.x * s.x, parents.y * s.y}; });
    if (k * parents.x != 0.0f) anchoredPosition.x += (screenPixels.x - now.x) / (k * parents.x);
    if (k * parents.y != 0.0f) anchoredPosition.y -= (screenPixels.y - now.y) / (k * parents.y);
}

}  // namespace platform
