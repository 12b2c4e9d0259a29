#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {
class Image;
class Text;
}  // namespace platform

namespace menu {

// The note colours and meters panel: the palette (stepped through its presets), a swatch per
// lane that a click moves to the next colour of the wheel (which makes the palette the
// player's own, starting from the colours shown), and the live meters shown or not. Every
// change goes straight to the settings; the menu stores them as the panel closes.
class NoteCustomization : public platform::Component {
public:
    // The colours a lane's swatch steps through.
    static constexpr std::size_t kWheel = 12;
    static const std::array<platform::Color, kWheel>& ColorWheel();

    // The four lanes' colours as the panel shows them now.
    std::vector<platform::Color> savedColors;
    platform::Ref<platform::Text> paletteLabel;
    std::array<platform::Ref<platform::Image>, 4> swatches{};
    std::array<platform::Ref<platform::Text>, 4> meterLabels{};

    // A new list of the four default lane colours: cyan, green, red, purple.
    static std::vector<platform::Color> defaultVyxColors();

    void StepPalette(int delta);
    // The lane's colour becomes the wheel's next after the one nearest to it.
    void NextLaneColor(std::size_t lane);
    // Hit-error bar, judgement counter, early/late, accuracy: on becomes off and back.
    void ToggleMeter(std::size_t meter);
    // Labels and swatches as the settings stand.
    void Refresh();

protected:
    void OnEnable() override;
};

}  // namespace menu
