#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Vyxora {

// Everything the chart library raises derives from ChartError, so a caller that only wants
// "this chart is unusable" catches one type. The kinds below mirror the faults a chart author
// can cause; the fixed message texts ("Song Root is null." and friends) are part of the contract.
class ChartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Malformed JSON or a value of the wrong kind. `description` is the parser's own sentence;
// what() adds the position.
class ParseError : public ChartError {
public:
    ParseError(std::string description, std::size_t byteOffset, std::size_t line, std::size_t column);
    // The error at byte `offset` of `text`, its line and column counted there.
    static ParseError At(std::string description, std::string_view text, std::size_t offset);

    const std::string& Description() const { return description_; }
    std::size_t ByteOffset() const { return byteOffset_; }
    // One-based, counted in bytes on the line.
    std::size_t Line() const { return line_; }
    std::size_t Column() const { return column_; }

private:
    std::string description_;
    std::size_t byteOffset_;
    std::size_t line_;
    std::size_t column_;
};

// A chart file that cannot be read or written; the message names the file.
class FileError : public ChartError {
public:
    using ChartError::ChartError;
};

// A required piece is missing: a null argument or record.
class NullReferenceError : public ChartError {
public:
    using ChartError::ChartError;
};

// A position outside a list: a short note array, a note that is not in its section.
class IndexOutOfRangeError : public ChartError {
public:
    using ChartError::ChartError;
};

// A number that does not fit where it must go (an exact decimal, a 32-bit note type).
class OverflowError : public ChartError {
public:
    using ChartError::ChartError;
};

class DivideByZeroError : public ChartError {
public:
    using ChartError::ChartError;
};

// Text that is not a number at all.
class FormatError : public ChartError {
public:
    using ChartError::ChartError;
};

}  // namespace Vyxora
