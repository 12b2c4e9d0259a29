/*
 * Parses two kinds of option text, refusing trailing characters and out-of-range values.
 */
#include "app/OptionValues.h"

#include <cstdio>
#include <cstdlib>

namespace app {

bool ParseSize(const std::string& text, platform::render::SizeI& size) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    // The fourth conversion catches leftovers: "640x480p" fills four fields, not three, and is
    // refused.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) return false;
    if (w < 64 || h < 64 || w > 8192 || h > 8192) return false;
    size = {w, h};
    return true;
}

bool ParseSeconds(const std::string& text, double& seconds) {
    char* end = nullptr;
    seconds = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && end != text.c_str() && seconds >= 0 && seconds < 3600;
}

}  // namespace app
