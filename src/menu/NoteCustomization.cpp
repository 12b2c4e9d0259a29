/*
 * Edits the palette, lane colours and meter switches directly in the static OptionsV2 settings and
 * redraws the panel from them. Each edit ends in Refresh, which also runs when the panel is
 * enabled, so the widgets follow the settings and hold no choice of their own. Custom colours are
 * kept as text: ShownColors parses it, NextLaneColor changes one lane and writes all four back.
 */
#include "menu/NoteCustomization.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "menu/NotePalette.h"
#include "menu/OptionsV2.h"
#include "menu/RunSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace menu {
namespace {

// Skips the first character without looking at it, so the text must start with "#". "#12FA05"
// gives red 18/255, green 250/255 and blue 5/255, fully opaque.
platform::Color FromHtml(std::string_view text) {
    unsigned value = 0;
    std::from_chars(text.data() + 1, text.data() + text.size(), value, 16);
    return {static_cast<float>((value >> 16) & 0xFF) / 255.0f, static_cast<float>((value >> 8) & 0xFF) / 255.0f,
            static_cast<float>(value & 0xFF) / 255.0f, 1.0f};
}

constexpr std::array<const char*, 4> kMeterNames{"Hit error bar", "Judgement counter", "Early / late", "Accuracy"};

// Pointers to the settings themselves, so a meter can be read or flipped by index. The order must
// match kMeterNames, or a label would report another meter's state.
std::array<bool*, 4> Meters() {
    return {&OptionsV2::hitErrorBar, &OptionsV2::judgementCounter, &OptionsV2::earlyLate, &OptionsV2::accuracyMeter};
}

// The colours the lanes show now: the preset's, or the player's own.
LaneColors ShownColors() {
    const auto palette = static_cast<NotePalette>(OptionsV2::notePalette);
    if (palette != NotePalette::Custom) return PresetColors(palette);
    // Custom text that does not parse falls back to the preset colours, so there are always four
    // to show.
    return ParseLaneColors(OptionsV2::noteColors).ValueOr(PresetColors(NotePalette::Custom));
}

// Straight-line distance in RGB; alpha plays no part.
float Distance(platform::Color a, platform::Color b) {
    return std::hypot(a.r - b.r, a.g - b.g, a.b - b.b);
}

}  // namespace

// Twelve hues a twelfth of a turn apart, at equal saturation and full value, built on the first
// call and shared afterwards.
const std::array<platform::Color, NoteCustomization::kWheel>& NoteCustomization::ColorWheel() {
    static const std::array<platform::Color, kWheel> wheel = [] {
        std::array<platform::Color, kWheel> colors{};
        for (std::size_t i = 0; i < kWheel; ++i) colors[i] = platform::Color::FromHsv(static_cast<float>(i) / kWheel, 0.75f, 1.0f);
        return colors;
    }();
    return wheel;
}

std::vector<platform::Color> NoteCustomization::defaultVyxColors() {
    static constexpr std::array<std::string_view, 4> kColors{"#00FFFF", "#12FA05", "#F9393F", "#C24B99"};
    std::vector<platform::Color> colors;
    for (std::string_view text : kColors) colors.push_back(FromHtml(text));
    return colors;
}

void NoteCustomization::StepPalette(int delta) {
    // The second modulo keeps the result in range when stepping back: from 0 by -1, the remainder
    // is -1, adding 4 gives 3, and 3 is the last palette.
    OptionsV2::notePalette = ((OptionsV2::notePalette + delta) % kNotePaletteCount + kNotePaletteCount) % kNotePaletteCount;
    Refresh();
}

void NoteCustomization::NextLaneColor(std::size_t lane) {
    if (lane >= 4) return;
    // Read before the palette is switched to Custom below, so editing starts from the preset on
    // show and not from older custom colours.
    LaneColors colors = ShownColors();
    const auto& wheel = ColorWheel();
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < kWheel; ++i) {
        if (Distance(wheel[i], colors[lane]) < Distance(wheel[nearest], colors[lane])) nearest = i;
    }
    // Already on the wheel: the next one; off it: the nearest first.
    const bool onWheel = Distance(wheel[nearest], colors[lane]) < 0.01f;
    // The 0.01 tolerance is needed because stored colours are rounded to 8 bits per channel, which
    // moves a wheel colour by up to about 0.0035. From entry 11 the step wraps to 0.
    colors[lane] = wheel[onWheel ? (nearest + 1) % kWheel : nearest];
    // All four lanes are stored, so the three untouched ones keep their look when a preset becomes
    // Custom.
    OptionsV2::noteColors = LaneColorsText(colors);
    OptionsV2::notePalette = static_cast<int>(NotePalette::Custom);
    Refresh();
}

void NoteCustomization::ToggleMeter(std::size_t meter) {
    if (meter >= 4) return;
    bool& on = *Meters()[meter];
    on = !on;
    Refresh();
}

void NoteCustomization::Refresh() {
    const LaneColors colors = ShownColors();
    // The stored text, not the float, so what is shown is what a run will read.
    const LaneColors stored = ParseLaneColors(LaneColorsText(colors)).ValueOr(colors);
    savedColors.assign(stored.begin(), stored.end());
    if (paletteLabel) {
        static constexpr std::array<const char*, kNotePaletteCount> kShown{"Default", "Okabe-Ito (colourblind)",
                                                                          "Tol vibrant (colourblind)", "Custom"};
        // The clamp guards the array index against a stored palette number outside the list.
        paletteLabel->text = kShown[static_cast<std::size_t>(std::clamp(OptionsV2::notePalette, 0, kNotePaletteCount - 1))];
    }
    for (std::size_t lane = 0; lane < 4; ++lane) {
        if (platform::Image* swatch = swatches[lane].Get()) swatch->SetColor(stored[lane]);
    }
    for (std::size_t meter = 0; meter < 4; ++meter) {
        if (platform::Text* label = meterLabels[meter].Get())
            label->text = std::string(kMeterNames[meter]) + (*Meters()[meter] ? ": on" : ": off");
    }
}

void NoteCustomization::OnEnable() { Refresh(); }

}  // namespace menu
