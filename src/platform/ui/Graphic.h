#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {

class RectTransform;

// What a canvas draws: an image or a label. A graphic with raycastTarget set takes pointer
// presses over its rectangle (the topmost one under the pointer wins).
class Graphic : public Component {
public:
    Graphic() = default;
    Graphic(const Graphic&) = default;

    bool raycastTarget = true;

    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    RectTransform* Rect() const;

private:
    Color color_ = Color::White();
};

}  // namespace platform
