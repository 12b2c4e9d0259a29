#pragma once

// The text of a simfile in UTF-8, whatever it was written in. Simfiles carry no encoding:
// many are UTF-8, many older ones Shift-JIS (Japanese titles) or Windows-1252 / Latin-1.

#include <string>
#include <string_view>
#include <vector>

namespace Vyxora::StepMania {

// The encodings tried in turn, by their iconv names: UTF-8, then Windows' Shift-JIS, then
// Windows-1252, then Latin-1 (which reads any bytes, so something always comes out).
const std::vector<std::string>& DefaultTextEncodings();

struct Utf8Text {
    std::string text;      // UTF-8, without a byte-order mark
    std::string encoding;  // the one of the list that read it
};

// The bytes converted from the first encoding of `encodings` that reads all of them (glibc's
// iconv). Throws std::runtime_error naming the encodings when none does, or an encoding this
// system does not know.
Utf8Text ToUtf8(std::string_view bytes, const std::vector<std::string>& encodings = DefaultTextEncodings());

// True when `text` is UTF-8 as the chart reader takes it (no overlong forms, no surrogates,
// nothing past U+10FFFF).
bool IsUtf8(std::string_view text);

// At most `maxBytes` bytes of UTF-8 text, cut before a character rather than through one.
std::string CutUtf8(std::string_view text, std::size_t maxBytes);

}  // namespace Vyxora::StepMania
