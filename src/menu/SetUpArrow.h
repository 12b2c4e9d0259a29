#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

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
    // The editor's own controls (save, reset, back, the size slider): no button may be dropped
    // under them, nor under the song's pause button.
    std::vector<platform::RectTransform*> keepClear;

    // Where `button` may stand at `position` with side `size`: inside the canvas and clear of
    // the pause button and the editor's controls.
    platform::Vector2 Placed(const platform::RectTransform& button, platform::Vector2 position, float size) const;

    void SaveAndExitPos();
    void OnSizeChange(float value);
    void Btn_Reset();

protected:
    void OnEnable() override;

private:
    void Place(float size);
};

}  // namespace menu
