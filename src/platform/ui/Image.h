#pragma once

#include "platform/ui/Graphic.h"
#include "platform/world/SpriteRenderer.h"

namespace platform {

// A sprite in a UI rectangle: stretched, nine-sliced or filled horizontally (fillAmount of the
// width from the fill origin). Without a sprite it is a plain coloured rectangle.
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillOrigin { Left, Right };

    Image() = default;
    Image(const Image&) = default;

    SpritePtr sprite;
    Type type = Type::Simple;
    float fillAmount = 1.0f;
    FillOrigin fillOrigin = FillOrigin::Left;
    bool preserveAspect = false;

    // Sizes the rectangle to the sprite's own size (its pixels, at 100 pixels per unit).
    void SetNativeSize();
};

}  // namespace platform
