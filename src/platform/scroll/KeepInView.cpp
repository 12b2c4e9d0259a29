#include "platform/scroll/KeepInView.h"

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace platform {
namespace {

bool IsUnder(const Transform& child, const Transform& parent) {
    for (const Transform* t = &child; t; t = t->Parent()) {
        if (t == &parent) return true;
    }
    return false;
}

}  // namespace

void KeepInView::Apply(float offset) {
    auto* rect = gameObject().GetComponent<RectTransform>();
    if (!rect) return;
    rect->anchoredPosition.y += offset - offset_;
    offset_ = offset;
}

void KeepInView::OnDisable() { Apply(0.0f); }

void KeepInView::OnLateFrame() {
    const PointerTarget* selected = Navigation::Selected();
    if (!selected || !Navigation::OutlineShown() || !IsUnder(selected->transform(), transform())) return;
    const auto* target = selected->gameObject().GetComponent<RectTransform>();
    const auto* own = gameObject().GetComponent<RectTransform>();
    const RectTransform* parent = own ? own->ParentRect() : nullptr;
    const Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
    if (!target || !parent || !canvas || canvas->ScaleFactor() <= 0.0f) return;
    // Measured against the parent's rectangle, which slides with the panel: where the panel
    // is on its way in does not matter, only where the selection stands in it. Canvas units,
    // y up; our own offset taken out.
    const render::RectF view = parent->RectInCanvas();
    const render::RectF rect = target->RectInCanvas();
    const float viewTop = view.y + view.h;
    const float top = viewTop - (rect.y + rect.h - offset_);  // below the view's top
    const float bottom = viewTop - (rect.y - offset_);
    const float margin = marginPixels / canvas->ScaleFactor();
    float offset = 0.0f;
    if (bottom - top + 2 * margin > view.h) offset = top - margin;  // taller than the view: its top
    else if (bottom > view.h - margin) offset = bottom - (view.h - margin);
    else if (top < margin) offset = top - margin;
    if (offset != offset_) Apply(offset);
}

}  // namespace platform
