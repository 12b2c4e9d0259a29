/*
 * Supplies the four lane colours of each palette and converts colours to and from their settings
 * text. ParseLaneColors is the strict way in and LaneColorsText the way out; NormaliseLaneColors
 * runs one after the other, so accepted text ends up in a single spelling. RunLaneTints applies
 * the same presets and parser to a run's settings, and gives no tint at all for the default
 * palette.
 */
#include "menu/NotePalette.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "menu/RunSettings.h"

namespace menu {
namespace {

// Indexed by the NotePalette value, so the order must follow the enum.
constexpr std::string_view kNames[] = {"default", "okabe-ito", "tol-vibrant", "custom"};

// These repeat the colours in PresetColors as text; a preset changed there needs the same change
// here.
constexpr std::string_view kColorSteps[] = {"#C24BD9,#18C8F5,#2EE05A,#F5404A", "#0072B2,#56B4E9,#F0E442,#D55E00",
                                            "#0077BB,#33BBEE,#EE7733,#EE3377"};

constexpr platform::Color Rgb(unsigned value) {
    return {static_cast<float>((value >> 16) & 0xFF) / 255.0f, static_cast<float>((value >> 8) & 0xFF) / 255.0f,
            static_cast<float>(value & 0xFF) / 255.0f, 1.0f};
}

platform::Error Refused() {
    return platform::Error{"takes four colours #RRGGBB separated by commas (left, down, up, right)"};
}

}  // namespace

std::span<const std::string_view> NotePaletteNames() { return kNames; }

std::span<const std::string_view> LaneColorsSteps() { return kColorSteps; }

// A value outside the table reads as "default". A negative one is covered too, as the cast to an
// unsigned type makes it very large.
std::string_view NotePaletteName(NotePalette palette) {
    const auto index = static_cast<std::size_t>(palette);
    return index < std::size(kNames) ? kNames[index] : kNames[0];
}

LaneColors PresetColors(NotePalette palette) {
    switch (palette) {
        case NotePalette::Default:
        case NotePalette::Custom:
            // The painted arrows: purple, cyan, green, red.
            return {Rgb(0xC24BD9), Rgb(0x18C8F5), Rgb(0x2EE05A), Rgb(0xF5404A)};
        case NotePalette::OkabeIto:
            // Blue, sky blue, yellow, vermillion: the four of the set furthest apart for every
            // colour vision deficiency, in hue and in lightness.
            return {Rgb(0x0072B2), Rgb(0x56B4E9), Rgb(0xF0E442), Rgb(0xD55E00)};
        case NotePalette::TolVibrant:
            // Blue, cyan, orange, magenta.
            return {Rgb(0x0077BB), Rgb(0x33BBEE), Rgb(0xEE7733), Rgb(0xEE3377)};
    }
    // Reached only by a number cast to NotePalette that matches no enumerator.
    return PresetColors(NotePalette::Default);
}

// Cuts the text at commas, trims spaces around each part and requires exactly four colours. Empty
// text is refused as one empty part, and a trailing comma after four colours as an empty fifth.
platform::Result<LaneColors> ParseLaneColors(std::string_view text) {
    LaneColors colors{};
    std::size_t lane = 0;
    std::size_t at = 0;
    while (true) {
        const std::size_t comma = text.find(',', at);
        std::string_view part = text.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        // The lane check comes before the write below and keeps a fifth part from running past the
        // array.
        if (lane >= 4 || part.size() != 7 || part[0] != '#') return Refused();
        unsigned value = 0;
        const auto [end, error] = std::from_chars(part.data() + 1, part.data() + part.size(), value, 16);
        // from_chars stops quietly at the first character that is not a hex digit, so "#12G456"
        // would read as 0x12; comparing the end pointer refuses it.
        if (error != std::errc{} || end != part.data() + part.size()) return Refused();
        colors[lane++] = Rgb(value);
        if (comma == std::string_view::npos) break;
        at = comma + 1;
    }
    // Too few colours leave the loop without an error and are caught here.
    if (lane != 4) return Refused();
    return colors;
}

// Channels are clamped first, so each prints as exactly two digits and the text with its
// terminator fills the 8 bytes. A channel of 0.5 becomes 127.5, rounds to 128 and prints as 80.
std::string ColorHex(platform::Color color) {
    auto byte = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", byte(color.r), byte(color.g), byte(color.b));
    return buffer;
}

std::string LaneColorsText(const LaneColors& colors) {
    std::string text;
    for (std::size_t lane = 0; lane < colors.size(); ++lane) {
        if (lane > 0) text += ',';
        text += ColorHex(colors[lane]);
    }
    return text;
}

// Refused text passes its error on through TRY. Accepted text comes back in upper case without
// spaces, so "#c24bd9, ..." is stored as "#C24BD9,...".
platform::Result<std::string> NormaliseLaneColors(std::string_view text) {
    const LaneColors colors = TRY(ParseLaneColors(text));
    return LaneColorsText(colors);
}

// An empty result means the arrows keep their painted colours; it is also the answer for an
// unknown palette number. Custom text that fails to parse gives the preset colours instead of an
// error.
std::optional<LaneColors> RunLaneTints(const RunSettings& settings) {
    const auto palette = static_cast<NotePalette>(settings.notePalette);
    switch (palette) {
        case NotePalette::Default: return std::nullopt;
        case NotePalette::OkabeIto:
        case NotePalette::TolVibrant: return PresetColors(palette);
        case NotePalette::Custom: {
            auto custom = ParseLaneColors(settings.noteColors);
            return custom.ValueOr(PresetColors(NotePalette::Custom));
        }
    }
    return std::nullopt;
}

}  // namespace menu
