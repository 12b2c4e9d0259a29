#pragma once

#include "platform/ui/Selectable.h"

namespace platform {
class RectTransform;
}

namespace menu {

// One draggable button of the layout editor: while dragged its middle follows the pointer,
// kept whole inside the canvas and clear of the pause button and the editor's controls.
class ArrowElement : public platform::PointerTarget {
public:
    ArrowElement() = default;
    ArrowElement(const ArrowElement& other) : PointerTarget(other) {}

    platform::RectTransform* rect = nullptr;

    void OnDrag(const platform::PointerEventData& event) override;
    // Moves the button's middle to a point on screen (pixels, top-left origin), kept inside.
    void MoveTo(platform::Vector2 screenPixels);

protected:
    void OnCreate() override;
};

}  // namespace menu
