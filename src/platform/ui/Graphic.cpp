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
    const Vector2 size = sprite->PixelSize();
    rect->SetSize(size);
}

// The cache holds a texture of this label; a copy starts without one.
Text::Text(const Text& other)
    : Graphic(other),
      text(other.text),
      fontSize(other.fontSize),
      richText(other.richText),
      bold(other.bold),
      wrap(other.wrap),
      alignment(other.alignment) {}

}  // namespace platform
