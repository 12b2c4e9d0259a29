/*
 * Finds the largest centred rectangle of the layout's shape that fits in a window; without a
 * usable layout it is the whole window, and an empty window gives a default rectangle.
 */
#include "platform/render/ScreenFit.h"

#include <cmath>

namespace platform::render {

RectI FitScreen(SizeI window, std::optional<SizeI> layout) {
    if (window.width <= 0 || window.height <= 0) return {};
    if (!layout || layout->width <= 0 || layout->height <= 0) return {0, 0, window.width, window.height};
    // Compared as products so a window of exactly the layout's shape is never trimmed by a pixel.
    const long long wide = static_cast<long long>(window.width) * layout->height;
    const long long tall = static_cast<long long>(window.height) * layout->width;
    int width = window.width, height = window.height;
    // A 1920x1080 window with a 4x3 layout gives 5760 against 4320: too wide, so width becomes
    // 1080 * 4 / 3 = 1440 and x 240.
    if (wide > tall) {
        width = static_cast<int>(std::lround(static_cast<double>(window.height) * layout->width / layout->height));
    } else if (wide < tall) {
        height = static_cast<int>(std::lround(static_cast<double>(window.width) * layout->height / layout->width));
    }
    // An extreme shape can round to 0, so at least one pixel is kept.
    width = std::max(1, std::min(width, window.width));
    height = std::max(1, std::min(height, window.height));
    return {(window.width - width) / 2, (window.height - height) / 2, width, height};
}

}  // namespace platform::render
