#pragma once

#include <rapidjson/document.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Records from outside the game nest a few levels; anything deeper is refused, not walked.
inline constexpr std::size_t kJsonMaxDepth = 64;

// Why a text was refused: the parser's sentence ("Missing a comma or ']' after an array
// element." or "nests deeper than 64 levels") and the byte it stopped at.
struct JsonParseError {
    std::string description;
    std::size_t offset = 0;
    bool tooDeep = false;
};

// Every JSON text from outside the game goes through here. It parses without recursion (a
// deeply nested text cannot exhaust the stack) and stops at the first container nested deeper
// than `maxDepth`, before building any of it. On failure the document is null.
std::optional<JsonParseError> ParseJsonText(std::string_view text, rapidjson::Document& document,
                                            std::size_t maxDepth = kJsonMaxDepth);
// The same with the error as one phrase: "not valid JSON (Missing a comma or ']' after an
// array element. at byte 12)" or "nests deeper than 64 levels (at byte 65)".
std::optional<std::string> ParseJson(std::string_view text, rapidjson::Document& document,
                                     std::size_t maxDepth = kJsonMaxDepth);

// How deeply a parsed value nests (a scalar is 0, [] is 1), counted without recursion; stops
// counting past `limit`.
std::size_t JsonDepth(const rapidjson::Value& value, std::size_t limit);

}  // namespace platform
