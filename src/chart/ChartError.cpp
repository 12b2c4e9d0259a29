#include "chart/ChartError.h"

namespace Vyxora {

ParseError::ParseError(std::string description, std::size_t byteOffset, std::size_t line,
                       std::size_t column)
    : ChartError(description + " (line " + std::to_string(line) + ", column " + std::to_string(column) +
                 ")"),
      description_(std::move(description)),
      byteOffset_(byteOffset),
      line_(line),
      column_(column) {}

}  // namespace Vyxora
