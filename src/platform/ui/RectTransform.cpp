#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"

namespace platform {
namespace {

struct Frame {
    render::RectF rect;  // canvas units, bottom-left origin, y up
    Vector2 pivotPoint;
};

Frame Unscaled(const RectTransform& r);

render::RectF ParentRectOf(const RectTransform& r) {
    if (r.gameObject().GetComponent<Canvas>() == nullptr) {
        if (const RectTransform* parent = r.ParentRect()) return Unscaled(*parent).rect;
    }
    const Canvas* canvas = r.FindCanvas();
    const Vector2 size = canvas ? canvas->Size()
                                : Vector2{static_cast<float>(Canvas::ScreenSize().width),
                                          static_cast<float>(Canvas::ScreenSize().height)};
    return {0, 0, size.x, size.y};
}

Frame Unscaled(const RectTransform& r) {
    const render::RectF p = ParentRectOf(r);
    if (r.gameObject().GetComponent<Canvas>() != nullptr) {
        return {p, {p.x + p.w * r.pivot.x, p.y + p.h * r.pivot.y}};
    }
    const float ax0 = p.x + p.w * r.anchorMin.x, ax1 = p.x + p.w * r.anchorMax.x;
    const float ay0 = p.y + p.h * r.anchorMin.y, ay1 = p.y + p.h * r.anchorMax.y;
    const float w = (ax1 - ax0) + r.sizeDelta.x;
    const float h = (ay1 - ay0) + r.sizeDelta.y;
    const float px = ax0 + (ax1 - ax0) * r.pivot.x + r.anchoredPosition.x;
    const float py = ay0 + (ay1 - ay0) * r.pivot.y + r.anchoredPosition.y;
    return {{px - w * r.pivot.x, py - h * r.pivot.y, w, h}, {px, py}};
}

float ScaleFactorOf(const RectTransform& r) {
    const Canvas* canvas = r.FindCanvas();
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

float CanvasHeightOf(const RectTransform& r) {
    const Canvas* canvas = r.FindCanvas();
    return canvas ? canvas->Size().y : static_cast<float>(Canvas::ScreenSize().height);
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
    Frame self = Unscaled(*this);
    float x0 = self.rect.x, y0 = self.rect.y, x1 = self.rect.Right(), y1 = self.rect.y + self.rect.h;
    // Each scale up the chain acts around that level's own pivot.
    for (const RectTransform* r = this; r; r = r->ParentRect()) {
        const Vector3 s = r->transform().localScale;
        const Vector2 p = (r == this) ? self.pivotPoint : Unscaled(*r).pivotPoint;
        x0 = p.x + (x0 - p.x) * s.x;
        x1 = p.x + (x1 - p.x) * s.x;
        y0 = p.y + (y0 - p.y) * s.y;
        y1 = p.y + (y1 - p.y) * s.y;
        if (r->gameObject().GetComponent<Canvas>()) break;
    }
    const float k = ScaleFactorOf(*this);
    const float height = CanvasHeightOf(*this);
    const float left = std::min(x0, x1), right = std::max(x0, x1);
    const float bottom = std::min(y0, y1), top = std::max(y0, y1);
    return {left * k, (height - top) * k, (right - left) * k, (top - bottom) * k};
}

Vector2 RectTransform::ScreenPivot() const {
    const render::RectF rect = ScreenRect();
    return {rect.x + rect.w * pivot.x, rect.y + rect.h * (1.0f - pivot.y)};
}

void RectTransform::SetScreenPosition(Vector2 screenPixels) {
    const Vector2 now = ScreenPivot();
    const float k = ScaleFactorOf(*this);
    if (k <= 0.0f) return;
    anchoredPosition.x += (screenPixels.x - now.x) / k;
    anchoredPosition.y -= (screenPixels.y - now.y) / k;
}

}  // namespace platform
