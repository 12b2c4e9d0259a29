#pragma once

#include <vector>

#include "platform/Math.h"

namespace menu {

// The player's note colours, one per lane.
struct NoteCustomization {
    std::vector<platform::Color> savedColors;

    // A new list of the four default lane colours: cyan, green, red, purple.
    static std::vector<platform::Color> defaultVyxColors();
};

}  // namespace menu
