#pragma once

#include <string_view>

namespace platform::assets {

// Names and paths that come from outside (pack names, manifest entries, catalogue keys used as
// file names) are checked before they touch the file system.

// One folder level: not empty, no "/" or "\", not starting with "." (so not "." or ".."), no
// control characters.
bool IsSafeName(std::string_view name);

// A relative path of safe names joined by "/": never absolute, never stepping out of its folder.
bool IsSafeRelativePath(std::string_view path);

}  // namespace platform::assets
