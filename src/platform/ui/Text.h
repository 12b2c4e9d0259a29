#pragma once

#include <string>

#include "platform/render/TextCache.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Graphic.h"

namespace platform {

// A text label in a UI rectangle. Rich labels read colour tags; text wraps at the rectangle's
// width unless overflow is allowed. The texture is remade only when what it shows changes.
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    Text(const Text& other);

    std::string text;
    // When `text` is the start of this, the label is laid out as the whole of it and shows only
    // `text`: a line typed in letter by letter keeps every word where it will end up.
    std::string layoutText;
    float fontSize = 32;  // canvas units
    // Above 0: text that would stand taller than the rectangle is drawn smaller, down to this
    // size (canvas units), so a long message stays inside its box.
    float minFontSize = 0;
    bool richText = false;
    bool bold = false;
    bool wrap = true;
    render::TextAlignment alignment{render::HorizontalAlign::Left, render::VerticalAlign::Top};

    render::TextCache& Cache() { return cache_; }

private:
    render::TextCache cache_;
};

}  // namespace platform
