#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/Math.h"
#include "platform/Result.h"

namespace menu {

struct RunSettings;

// The colours the lanes' arrows are drawn in. Default is the arrows' own painted look; the
// other presets tint a neutral version of the same art, lane by lane (left, down, up, right).
enum class NotePalette {
    Default,
    OkabeIto,    // colourblind-safe: told apart under every common colour vision deficiency
    TolVibrant,  // colourblind-safe, brighter and further apart in lightness
    Custom,      // the player's own four colours (the noteColors setting)
};
inline constexpr int kNotePaletteCount = 4;

using LaneColors = std::array<platform::Color, 4>;

// The names the setting takes ("default", "okabe-ito", "tol-vibrant", "custom").
std::span<const std::string_view> NotePaletteNames();
std::string_view NotePaletteName(NotePalette palette);
// A preset's four colours; Default gives the painted arrows' colours (what its swatches show),
// Custom the default custom colours.
LaneColors PresetColors(NotePalette palette);

// "#RRGGBB,#RRGGBB,#RRGGBB,#RRGGBB", left to right.
platform::Result<LaneColors> ParseLaneColors(std::string_view text);
std::string LaneColorsText(const LaneColors& colors);
// The settings table's check for the custom colours' text (see TextNormaliser).
platform::Result<std::string> NormaliseLaneColors(std::string_view text);
// The custom colours' texts a panel's stepper offers: the presets' four colours, as a start.
std::span<const std::string_view> LaneColorsSteps();
// "#RRGGBB" of one colour (alpha left out).
std::string ColorHex(platform::Color color);

// The tints the run's arrows take, or none for the default palette (the painted art, untinted).
std::optional<LaneColors> RunLaneTints(const RunSettings& settings);

}  // namespace menu
