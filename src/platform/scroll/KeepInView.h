#pragma once

#include "platform/Component.h"

namespace platform {

// Moves its rectangle up or down so the arrows' selection, when it lies under it, stays on
// screen: a panel laid out for a tall window still shows what is selected in a short one. It
// rests where it was laid out whenever the selection fits there, and only moves while the
// selection is shown (a pointer user sees the panel as laid out).
class KeepInView : public Component {
public:
    KeepInView() = default;
    KeepInView(const KeepInView& other) : Component(other), marginPixels(other.marginPixels) {}

    float marginPixels = 8.0f;

    // Canvas units it stands above its place.
    float Offset() const { return offset_; }

protected:
    void OnLateFrame() override;
    void OnDisable() override;

private:
    void Apply(float offset);
    float offset_ = 0.0f;
};

}  // namespace platform
