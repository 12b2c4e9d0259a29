#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"

namespace platform {
namespace {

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

float RootScale(const RectTransform& r) {
    const Canvas* root = RootCanvasOf(r);
    return root ? root->ScaleFactor() : 1.0f;
}

// A scale about `pivot` after `outer`: outer(pivot + (x - pivot) * s).
AxisMap Then(AxisMap outer, float pivot, float s) { return {outer.a * s, outer.a * pivot * (1.0f - s) + outer.b}; }

}  // namespace

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

RectFrame RectTransform::PassThrough(const RectFrame& above, Vector2 rootSize) {
    RectFrame frame;
    frame.rect = {0, 0, rootSize.x, rootSize.y};
    frame.pivotPoint = {rootSize.x * 0.5f, rootSize.y * 0.5f};
    frame.x = frame.parentX = above.x;
    frame.y = frame.parentY = above.y;
    return frame;
}

RectFrame RectTransform::FrameIn(const RectFrame& parent) const {
    RectFrame frame;
    const Vector3 s = transform().localScale;
    if (IsRootCanvas(gameObject())) {
        // The root canvas covers the screen; its anchors and size are not used.
        const Vector2 size = RootSize(*this);
        frame.rect = {0, 0, size.x, size.y};
        frame.pivotPoint = {size.x * pivot.x, size.y * pivot.y};
    } else {
        const render::RectF& p = parent.rect;
        const float ax0 = p.x + p.w * anchorMin.x, ax1 = p.x + p.w * anchorMax.x;
        const float ay0 = p.y + p.h * anchorMin.y, ay1 = p.y + p.h * anchorMax.y;
        const float w = (ax1 - ax0) + sizeDelta.x;
        const float h = (ay1 - ay0) + sizeDelta.y;
        const float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
        const float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
        frame.rect = {px - w * pivot.x, py - h * pivot.y, w, h};
        frame.pivotPoint = {px, py};
        frame.parentX = parent.x;
        frame.parentY = parent.y;
    }
    frame.x = Then(frame.parentX, frame.pivotPoint.x, s.x);
    frame.y = Then(frame.parentY, frame.pivotPoint.y, s.y);
    return frame;
}

RectFrame RectTransform::Frame() const {
    if (IsRootCanvas(gameObject())) return FrameIn({});
    const Transform* parent = transform().Parent();
    if (parent) {
        if (const auto* rect = parent->gameObject().GetComponent<RectTransform>()) return FrameIn(rect->Frame());
    }
    // Under an object without a rectangle (or at the top): the root canvas's rectangle, with the
    // scales of the nearest rectangle above.
    RectFrame above;
    for (const Transform* t = parent; t; t = t->Parent()) {
        if (const auto* rect = t->gameObject().GetComponent<RectTransform>()) {
            above = rect->Frame();
            break;
        }
    }
    return FrameIn(PassThrough(above, RootSize(*this)));
}

render::RectF RectTransform::ScreenRectOf(const RectFrame& frame, float scaleFactor, float canvasHeight) {
    const float x0 = frame.x(frame.rect.x), x1 = frame.x(frame.rect.Right());
    const float y0 = frame.y(frame.rect.y), y1 = frame.y(frame.rect.y + frame.rect.h);
    // A negative scale swaps the edges.
    const float left = std::min(x0, x1), right = std::max(x0, x1);
    const float bottom = std::min(y0, y1), top = std::max(y0, y1);
    return {left * scaleFactor, (canvasHeight - top) * scaleFactor, (right - left) * scaleFactor,
            (top - bottom) * scaleFactor};
}

void RectTransform::SetSize(Vector2 size) {
    const Transform* parent = transform().Parent();
    const RectTransform* parentRect = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
    const Vector2 root = RootSize(*this);
    const render::RectF p = parentRect ? parentRect->Frame().rect : render::RectF{0, 0, root.x, root.y};
    sizeDelta = {size.x - p.w * (anchorMax.x - anchorMin.x), size.y - p.h * (anchorMax.y - anchorMin.y)};
}

render::RectF RectTransform::RectInCanvas() const { return Frame().rect; }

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
    return ScreenRectOf(Frame(), RootScale(*this), RootSize(*this).y);
}

Vector2 RectTransform::ScreenPivot() const {
    // Its own scale turns the rectangle about the pivot, which stays put.
    const RectFrame frame = Frame();
    const float k = RootScale(*this);
    return {frame.parentX(frame.pivotPoint.x) * k, (RootSize(*this).y - frame.parentY(frame.pivotPoint.y)) * k};
}

Vector2 RectTransform::ScaleInCanvas() const {
    const RectFrame frame = Frame();
    return {frame.x.a, frame.y.a};
}

void RectTransform::SetScreenPosition(Vector2 screenPixels) {
    const Vector2 now = ScreenPivot();
    const RectFrame frame = Frame();
    // Moving the anchored position by one unit moves the pivot by the parents' scale on screen.
    const float kx = RootScale(*this) * frame.parentX.a, ky = RootScale(*this) * frame.parentY.a;
    if (kx != 0.0f) anchoredPosition.x += (screenPixels.x - now.x) / kx;
    if (ky != 0.0f) anchoredPosition.y -= (screenPixels.y - now.y) / ky;
}

}  // namespace platform
