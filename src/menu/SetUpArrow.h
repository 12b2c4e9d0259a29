#pragma once

#include "platform/Component.h"

namespace platform {
class RectTransform;
class Slider;
}  // namespace platform

namespace menu {

// The layout editor's panel: shows the four on-screen buttons where the settings put them,
// lets them be dragged and resized together, and saves them (or "Reset" puts back the default
// layout on screen, to be saved or left).
class SetUpArrow : public platform::Component {
public:
    SetUpArrow() = default;
    SetUpArrow(const SetUpArrow&) = delete;

    platform::Slider* slideButtonSize = nullptr;
    platform::RectTransform* Left = nullptr;
    platform::RectTransform* Down = nullptr;
    platform::RectTransform* Up = nullptr;
    platform::RectTransform* Right = nullptr;

    void SaveAndExitPos();
    void OnSizeChange(float value);
    void Btn_Reset();

protected:
    void OnEnable() override;

private:
    void Place(float size);
};

}  // namespace menu
