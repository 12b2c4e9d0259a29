/*
 * Builds parse errors whose message carries a line and column, counted from a byte offset.
 */
#include "chart/ChartError.h"

#include <algorithm>

namespace Vyxora {

// The base class is initialised first, so the message copies description before the member takes
// it over.
ParseError::ParseError(std::string description, std::size_t byteOffset, std::size_t line,
                       std::size_t column)
    : ChartError(description + " (line " + std::to_string(line) + ", column " + std::to_string(column) +
                 ")"),
      description_(std::move(description)),
      byteOffset_(byteOffset),
      line_(line),
      column_(column) {}

ParseError ParseError::At(std::string description, std::string_view text, std::size_t offset) {
    const std::size_t end = std::min(offset, text.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return ParseError(std::move(description), offset, line, end - lineStart + 1);
}

}  // namespace Vyxora
