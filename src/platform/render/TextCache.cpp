/*
 * Keeps one label's rendered texture and decides each frame whether it still serves. An update
 * first stores the alignment and alpha, which placing applies later, then compares the request
 * with the key of the last render and calls the renderer only on a difference. Fitting runs the
 * same update at falling sizes until the text is low enough, and remembers the limits so the next
 * frame can go straight to the size found. Placing reads only the stored texture, alignment and
 * alpha, so it must follow the update for the frame.
 */
#include "platform/render/TextCache.h"

#include <algorithm>
#include <cmath>

#include "platform/render/SdlSupport.h"

namespace platform::render {

// Colours are compared as bytes, so a change too small to alter a byte does not re-render.
// Vertical alignment is left out because Place applies it without touching the pixels.
bool TextCache::Matches(const TextRenderer& renderer, const TextRequest& request) const {
    return rendered_ && key_.renderer == &renderer && key_.sizePx == request.sizePx &&
           key_.r == detail::ToByte(request.color.r) && key_.g == detail::ToByte(request.color.g) &&
           key_.b == detail::ToByte(request.color.b) && key_.wrapWidthPx == request.wrapWidthPx &&
           key_.markup == request.markup && key_.weight == request.weight &&
           key_.horizontal == request.alignment.horizontal && key_.shownBytes == request.shownBytes &&
           key_.text == request.text;
}

void TextCache::Update(TextRenderer& renderer, const TextRequest& request) {
    // Stored before the early return, so a label that only fades or moves vertically still takes
    // the new values.
    alignment_ = request.alignment;
    alpha_ = request.color.a;
    if (Matches(renderer, request)) {
        return;
    }
    TextRequest opaque = request;
    opaque.color.a = 1.0f;
    texture_ = renderer.Render(opaque);
    ++renderCount_;

    // The key is written only after Render returns: if it throws, the old key stays and the next
    // call tries again. A null texture counts as rendered too, so empty text is not laid out every
    // frame.
    rendered_ = true;
    key_.renderer = &renderer;
    key_.text.assign(request.text);
    key_.sizePx = request.sizePx;
    key_.r = detail::ToByte(request.color.r);
    key_.g = detail::ToByte(request.color.g);
    key_.b = detail::ToByte(request.color.b);
    key_.wrapWidthPx = request.wrapWidthPx;
    key_.markup = request.markup;
    key_.weight = request.weight;
    key_.horizontal = request.alignment.horizontal;
    key_.shownBytes = request.shownBytes;
}

void TextCache::UpdateToFit(TextRenderer& renderer, TextRequest request, int maxHeightPx, int minSizePx) {
    const int fullSizePx = request.sizePx;
    // Keeping the minimum within 1 and the full size guarantees that the shrinking loop below can
    // end.
    minSizePx = std::clamp(minSizePx, 1, fullSizePx);
    if (fit_ && fit_->fullSizePx == fullSizePx && fit_->maxHeightPx == maxHeightPx && fit_->minSizePx == minSizePx) {
        // The key holds the size the last fit ended on, so the request is compared at that size,
        // not at its full one. On a match, Update only refreshes alignment and alpha.
        TextRequest fitted = request;
        fitted.sizePx = key_.sizePx;
        if (Matches(renderer, fitted)) {
            Update(renderer, fitted);
            return;
        }
    }
    // A tenth smaller each step: a few renders when the text changes, none after.
    int size = fullSizePx;
    for (;;) {
        request.sizePx = size;
        Update(renderer, request);
        if (TextSize().height <= maxHeightPx || size <= minSizePx) break;
        // Each step drops at least one pixel and stops at the minimum: 24 goes to 21, 18, then 16.
        // At the minimum the text is kept even if it is still too tall.
        size = std::max(minSizePx, std::min(size - 1, static_cast<int>(static_cast<float>(size) * 0.9f)));
    }
    fit_ = Fit{fullSizePx, maxHeightPx, minSizePx};
}

std::optional<QuadDraw> TextCache::Place(RectF box) const {
    if (texture_ == nullptr) {
        return std::nullopt;
    }
    const float w = static_cast<float>(texture_->Width()), h = static_cast<float>(texture_->Height());
    float x = box.x, y = box.y;
    switch (alignment_.horizontal) {
        case HorizontalAlign::Left: break;
        // Text wider than the box gives a negative offset and so spills equally on both sides.
        case HorizontalAlign::Center: x += (box.w - w) * 0.5f; break;
        case HorizontalAlign::Right: x += box.w - w; break;
    }
    switch (alignment_.vertical) {
        case VerticalAlign::Top: break;
        case VerticalAlign::Middle: y += (box.h - h) * 0.5f; break;
        case VerticalAlign::Bottom: y += box.h - h; break;
    }
    QuadDraw quad;
    // The quad borrows the texture by plain pointer, so it must be used before an update replaces
    // the texture held here.
    quad.texture = texture_.get();
    // With a box at x 10 and 100 wide, a 41 pixel texture centres at 39.5 and is placed at 40.
    quad.dest = {std::round(x), std::round(y), w, h};
    quad.color = {1.0f, 1.0f, 1.0f, alpha_};
    return quad;
}

}  // namespace platform::render
