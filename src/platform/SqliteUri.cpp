/*
 * Builds the SQLite URI for an immutable read, percent-escaping as it copies the path: "a#b.db"
 * becomes "file:a%23b.db?mode=ro&immutable=1".
 */
#include "platform/SqliteUri.h"

namespace platform {

std::string ImmutableReadUri(const std::filesystem::path& file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : file.string()) {
        if (c == '%' || c == '?' || c == '#') {
            uri += '%';
            uri += kHex[(static_cast<unsigned char>(c) >> 4) & 0xf];
            uri += kHex[static_cast<unsigned char>(c) & 0xf];
        } else {
            uri += c;
        }
    }
    return uri + "?mode=ro&immutable=1";
}

}  // namespace platform
