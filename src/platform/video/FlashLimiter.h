#pragma once

#include "platform/render/Image.h"

namespace platform::video {

// Tones down flashes in a picture stream for players who are sensitive to them: a picture much
// brighter than the one shown before is dimmed, so what is shown brightens by at most
// kMaxRisePerPicture of full white from one picture to the next. Getting darker is left alone.
class FlashLimiter {
public:
    static constexpr float kMaxRisePerPicture = 0.08f;

    // The tint (0..1, for red, green and blue alike) to show `picture` with.
    float Tint(const render::DecodedImage& picture);
    // The mean brightness (0..1) of what was shown last.
    float ShownBrightness() const { return shown_; }

    // Mean brightness of a picture (0..1), from a grid of its pixels.
    static float Brightness(const render::DecodedImage& picture);

private:
    float shown_ = 0;  // a video starts from black
};

}  // namespace platform::video
