/*
 * Builds the default note colours from "#RRGGBB" text, as a fresh list that the caller may change
 * freely.
 */
#include "menu/NoteCustomization.h"

#include <array>
#include <charconv>
#include <string_view>

namespace menu {
namespace {

platform::Color FromHtml(std::string_view text) {
    unsigned value = 0;
    // Starts after the "#": "#12FA05" becomes 0x12FA05, so red is 18/255, green 250/255 and blue
    // 5/255.
    std::from_chars(text.data() + 1, text.data() + text.size(), value, 16);
    return {static_cast<float>((value >> 16) & 0xFF) / 255.0f, static_cast<float>((value >> 8) & 0xFF) / 255.0f,
            static_cast<float>(value & 0xFF) / 255.0f, 1.0f};
}

}  // namespace

std::vector<platform::Color> NoteCustomization::defaultVyxColors() {
    static constexpr std::array<std::string_view, 4> kColors{"#00FFFF", "#12FA05", "#F9393F", "#C24B99"};
    std::vector<platform::Color> colors;
    for (std::string_view text : kColors) colors.push_back(FromHtml(text));
    return colors;
}

}  // namespace menu
