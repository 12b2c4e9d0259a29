#include "platform/ui/Graphic.h"

#include "platform/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform {

RectTransform* Graphic::Rect() const { return gameObject().GetComponent<RectTransform>(); }

void Image::SetNativeSize() {
    RectTransform* rect = Rect();
    if (!rect || !sprite) return;
    // A canvas unit shows 100 / pixelsPerUnit of the sprite's pixels.
    const Vector2 pixels = sprite->PixelSize();
    const float k = sprite->pixelsPerUnit > 0 ? 100.0f / sprite->pixelsPerUnit : 1.0f;
    rect->SetSize({pixels.x * k, pixels.y * k});
}

// The cache holds a texture of this label; a copy starts without one.
Text::Text(const Text& other)
    : Graphic(other),
      text(other.text),
      layoutText(other.layoutText),
      fontSize(other.fontSize),
      minFontSize(other.minFontSize),
      richText(other.richText),
      bold(other.bold),
      wrap(other.wrap),
      alignment(other.alignment) {}

}  // namespace platform
