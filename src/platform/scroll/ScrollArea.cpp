/*
 * Scrolls a tall content rectangle by one number, the offset from its top. Drags, the wheel and
 * selection all go through SetOffset, which clamps the offset and writes it to the content's
 * position. Heights are measured afresh on each use, and the late frame clamps again in case they
 * changed.
 */
#include "platform/scroll/ScrollArea.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {

// An entry's top and bottom edges below the top of its parent, in canvas units.
struct Span {
    float top;
    float bottom;
};

// Positions are y up, so the signs are turned to measure downwards. Height 40, pivot 0.5 and y =
// -60 give top 40 and bottom 80.
Span SpanBelowTop(const RectTransform& entry) {
    const float height = entry.Size().y;
    const float pivotY = entry.anchoredPosition.y;
    return {-(pivotY + (1.0f - entry.pivot.y) * height), -(pivotY - entry.pivot.y * height)};
}

}  // namespace

float ScrollArea::ViewportHeight() const {
    const auto* rect = gameObject().GetComponent<RectTransform>();
    return rect ? rect->Size().y : 0.0f;
}

float ScrollArea::ContentHeight() const {
    if (!content) return 0.0f;
    float bottom = 0.0f;
    for (Transform* child : content->transform().Children()) {
        // Hidden entries add no height, and a list with none shown measures 0.
        if (!child->gameObject().ActiveSelf()) continue;
        if (const auto* rect = child->gameObject().GetComponent<RectTransform>())
            bottom = std::max(bottom, SpanBelowTop(*rect).bottom);
    }
    return bottom;
}

// Content shorter than the view gives 0, which pins it to the top.
float ScrollArea::MaxOffset() const { return std::max(0.0f, ContentHeight() - ViewportHeight()); }

void ScrollArea::SetOffset(float offset) {
    offset_ = std::clamp(offset, 0.0f, MaxOffset());
    Apply();
}

void ScrollArea::Apply() {
    if (content) content->anchoredPosition.y = offset_;
}

float ScrollArea::PixelsPerUnit() const {
    const Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    const auto* rect = gameObject().GetComponent<RectTransform>();
    const float own = rect ? std::abs(rect->ScaleInCanvas().y) : 1.0f;
    // The floor keeps the division in OnDrag from meeting a zero scale.
    return std::max(scale * own, 1e-3f);
}

void ScrollArea::OnDrag(const PointerEventData& event) {
    // The content follows the pointer: dragging up shows what lies below.
    SetOffset(offset_ - event.delta.y / PixelsPerUnit());
}

void ScrollArea::OnScroll(const PointerEventData& event) { SetOffset(offset_ - event.scroll.y * wheelStep); }

void ScrollArea::OnDescendantSelected(GameObject& selected) { ScrollIntoView(selected.transform); }

void ScrollArea::ScrollIntoView(const Transform& descendant) {
    if (!content) return;
    // The entry of the content that holds it.
    const Transform* entry = &descendant;
    while (entry && entry->Parent() != &content->transform()) entry = entry->Parent();
    // The climb ran out of parents: the descendant is not inside the content.
    if (!entry) return;
    const auto* rect = entry->gameObject().GetComponent<RectTransform>();
    if (!rect) return;
    const Span span = SpanBelowTop(*rect);
    const float view = ViewportHeight();
    float offset = offset_;
    if (span.bottom > offset + view) offset = span.bottom - view;
    // Tested after the bottom edge so that it wins: an entry taller than the view shows its top.
    // In a view of 100 at offset 0, an entry from 150 to 180 gives 80.
    if (span.top < offset) offset = span.top;
    SetOffset(offset);
}

void ScrollArea::OnLateFrame() {
    // Entries come and go and the window changes height: stay within the ends.
    offset_ = std::clamp(offset_, 0.0f, MaxOffset());
    Apply();
}

}  // namespace platform
