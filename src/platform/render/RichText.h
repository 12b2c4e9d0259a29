#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/render/Font.h"

namespace platform::render {

// Whether a label reads tags or shows them as typed.
enum class TextMarkup { Plain, Rich };

// A stretch of text drawn in one colour and weight.
struct TextRun {
    std::string text;
    Color color;
    FontWeight weight = FontWeight::Regular;

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Splits rich text into runs. Understood: <color=#RRGGBB>, <color=#RRGGBBAA>, <color=name> (quotes
// around the value allowed) closed by </color>, and <b>...</b>; both nest. Tag names and colour
// names ignore case. Anything else, a malformed value or a closing tag with nothing open included,
// stays in the text as typed; a tag left open runs to the end. Untagged text gets `baseColor` and
// `baseWeight`. Neighbouring runs of the same look are merged and empty ones left out. `runs` is
// cleared first.
void ParseRichText(std::string_view source, Color baseColor, FontWeight baseWeight, std::vector<TextRun>& runs);

// "#RRGGBB", "#RRGGBBAA" or a colour name (red, green, blue, yellow, white, black, orange, purple,
// cyan, magenta, grey...). Empty when it is none of these.
std::optional<Color> ParseColorValue(std::string_view value);

}  // namespace platform::render
