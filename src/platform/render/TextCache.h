#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/render/RenderDevice.h"
#include "platform/render/TextRenderer.h"

namespace platform::render {

// The rendered texture of one label, kept between frames. Update runs once per frame for each
// visible label and re-renders only when the text, size, colour, wrap width, markup, weight,
// horizontal alignment or shown part changed, so an unchanged label costs a comparison and no allocation.
// The colour's alpha is not baked into the texture but applied when drawing, so fading a label
// never re-renders it.
class TextCache {
public:
    void Update(TextRenderer& renderer, const TextRequest& request);
    // As Update, but when the text is taller than `maxHeightPx` at the request's size, it is
    // rendered smaller, down to `minSizePx`, until it fits. The size found is kept for as long as
    // the request and the limits stay the same, so a fitted label renders once, not each frame.
    void UpdateToFit(TextRenderer& renderer, TextRequest request, int maxHeightPx, int minSizePx);

    // The text's draw inside `box` (screen pixels) by the last request's alignment, on whole pixels
    // so glyphs stay sharp; empty while there is nothing to show. The text may overflow the box.
    std::optional<QuadDraw> Place(RectF box) const;

    const Texture* Current() const { return texture_.get(); }
    SizeI TextSize() const { return texture_ ? texture_->Size() : SizeI{}; }
    // How many times this label has been rendered: for tests and the frame statistics.
    int RenderCount() const { return renderCount_; }

private:
    struct Key {
        const TextRenderer* renderer = nullptr;
        std::string text;
        int sizePx = 0;
        std::uint8_t r = 0, g = 0, b = 0;
        int wrapWidthPx = 0;
        TextMarkup markup = TextMarkup::Plain;
        FontWeight weight = FontWeight::Regular;
        HorizontalAlign horizontal = HorizontalAlign::Left;
        std::size_t shownBytes = 0;
    };
    bool Matches(const TextRenderer& renderer, const TextRequest& request) const;

    Key key_;
    bool rendered_ = false;
    std::shared_ptr<Texture> texture_;
    TextAlignment alignment_;
    float alpha_ = 1.0f;
    int renderCount_ = 0;
    // What the last fit was asked for (the size before fitting and the limits).
    struct Fit {
        int fullSizePx = 0;
        int maxHeightPx = 0;
        int minSizePx = 0;
    };
    std::optional<Fit> fit_;
};

}  // namespace platform::render
