#pragma once

#include <rapidjson/document.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Records from outside the game nest a few levels; anything deeper is refused, not walked.
inline constexpr std::size_t kJsonMaxDepth = 64;

// Parses outside JSON without recursion (a deeply nested text cannot exhaust the stack) and
// refuses nesting deeper than `maxDepth`. The error reads "not valid JSON (Missing a comma or
// ']' after an array element. at byte 12)" or "nests deeper than 64 levels".
std::optional<std::string> ParseJson(std::string_view text, rapidjson::Document& document,
                                     std::size_t maxDepth = kJsonMaxDepth);

// How deeply a parsed value nests (a scalar is 0, [] is 1), counted without recursion; stops
// counting past `limit`.
std::size_t JsonDepth(const rapidjson::Value& value, std::size_t limit);

}  // namespace platform
