/*
 * Judges names and relative paths by their characters alone, without asking the file system.
 */
#include "platform/assets/SafePath.h"

namespace platform::assets {

bool IsSafeName(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    for (char c : name) {
        // Unsigned, so UTF-8 bytes from 0x80 up don't compare as negative and pass for control
        // characters.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f) return false;
    }
    return true;
}

bool IsSafeRelativePath(std::string_view path) {
    if (path.empty()) return false;
    while (true) {
        const std::size_t slash = path.find('/');
        // Empty levels fail here, so "/a", "a//b" and "a/" are all refused.
        if (!IsSafeName(path.substr(0, slash))) return false;
        if (slash == std::string_view::npos) return true;
        path.remove_prefix(slash + 1);
    }
}

}  // namespace platform::assets
