#pragma once

#include "platform/ui/FocusScope.h"
#include "platform/ui/Selectable.h"

namespace platform {

class RectTransform;

// A window onto a taller list: `content` (a child anchored to the top of this rectangle, its
// entries anchored to its top) moves up and down under this object's mask, by drags, by the
// wheel and by the arrows' selection, which is kept in view. The offset is canvas units from
// the top and stays within the content's height. Give the object a graphic (a clear image) so
// it can be hit; buttons that only click pass drags on to it.
class ScrollArea : public PointerTarget, public SelectionListener {
public:
    ScrollArea() = default;
    ScrollArea(const ScrollArea& other) : PointerTarget(other), content(nullptr), wheelStep(other.wheelStep) {}

    RectTransform* content = nullptr;
    // Canvas units a wheel notch moves.
    float wheelStep = 60.0f;

    float Offset() const { return offset_; }
    void SetOffset(float offset);
    // The offset can go from 0 to this.
    float MaxOffset() const;
    // The content's height: the lowest bottom edge of its shown entries.
    float ContentHeight() const;

    bool HandlesScroll() const override { return true; }
    void OnDrag(const PointerEventData& event) override;
    void OnScroll(const PointerEventData& event) override;
    void OnDescendantSelected(GameObject& selected) override;
    // Scrolls the least that shows the whole entry of the content holding `descendant`.
    void ScrollIntoView(const Transform& descendant);

protected:
    void OnLateFrame() override;

private:
    float ViewportHeight() const;
    float PixelsPerUnit() const;
    void Apply();

    float offset_ = 0.0f;
};

}  // namespace platform
