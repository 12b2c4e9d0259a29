/*
 * Turns a label's text into a sprite for the renderer on the same object. OnCreate finds or adds
 * that renderer; OnLateFrame then compares text and size with the last pair handled and renders
 * again only when one differs. Colour lives in the renderer, so a recolour needs no new texture.
 */
#include "platform/media/WorldText.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/media/MediaBackend.h"

namespace platform {

// Leaves renderer_, shown_, shownSize_ and sprite_ at their defaults, so the copy finds its own
// renderer in OnCreate and renders its own texture instead of sharing the source's.
WorldText::WorldText(const WorldText& other)
    : Component(other),
      text(other.text),
      fontSizePx(other.fontSizePx),
      richText(other.richText),
      bold(other.bold),
      pixelsPerUnit(other.pixelsPerUnit),
      pivot(other.pivot) {}

void WorldText::OnCreate() {
    renderer_ = gameObject().GetComponent<SpriteRenderer>();
    if (!renderer_) renderer_ = &gameObject().AddComponent<SpriteRenderer>();
}

Color WorldText::GetColor() const { return renderer_ ? renderer_->GetColor() : Color::White(); }
void WorldText::SetColor(Color color) {
    if (renderer_) renderer_->SetColor(color);
}

void WorldText::OnLateFrame() {
    if (!renderer_ || (text == shown_ && fontSizePx == shownSize_)) return;
    // Recorded before the backend check, so a run without a backend clears the sprite once per
    // change, not every frame.
    shown_ = text;
    shownSize_ = fontSizePx;
    media::MediaBackend* backend = media::MediaBackend::Current();
    if (!backend || text.empty()) {
        renderer_->sprite = nullptr;
        return;
    }
    render::TextRequest request;
    request.text = text;
    request.sizePx = fontSizePx;
    request.color = Color::White();  // tinted by the renderer's colour
    request.markup = richText ? render::TextMarkup::Rich : render::TextMarkup::Plain;
    request.weight = bold ? render::FontWeight::Bold : render::FontWeight::Regular;
    auto texture = backend->Text().Render(request);
    auto sprite = std::make_shared<render::Sprite>();
    sprite->texture = texture;
    if (texture) sprite->region = {0, 0, texture->Width(), texture->Height()};
    sprite->pivot = pivot;
    sprite->pixelsPerUnit = pixelsPerUnit;
    sprite_ = sprite;
    renderer_->sprite = sprite_;
}

}  // namespace platform
