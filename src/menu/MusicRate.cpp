/*
 * Formats a music rate for display, rounding to whole hundredths first so that floating-point
 * error from repeated steps does not show.
 */
#include "menu/MusicRate.h"

#include <cmath>
#include <cstdio>

namespace menu {

std::string MusicRateText(double rate) {
    const long hundredths = std::lround(rate * 100.0);
    char text[32];
    // A final zero is dropped: 150 prints as 1.5x, while 105 keeps both decimals as 1.05x.
    if (hundredths % 10 == 0) {
        std::snprintf(text, sizeof text, "%ld.%ldx", hundredths / 100, (hundredths / 10) % 10);
    } else {
        std::snprintf(text, sizeof text, "%ld.%02ldx", hundredths / 100, hundredths % 100);
    }
    return text;
}

}  // namespace menu
