/*
 * Dims pictures so that the brightness shown climbs in bounded steps. Tint remembers what it let
 * through, so it has to be called once per shown picture, in order.
 */
#include "platform/video/FlashLimiter.h"

#include <algorithm>
#include <cstddef>

namespace platform::video {

float FlashLimiter::Brightness(const render::DecodedImage& picture) {
    // A picture without size or with too few bytes counts as black; past this check at least one
    // pixel is sampled, so count is not zero below.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() < static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4)
        return 0;
    // Every 8th pixel each way says enough about a whole picture and costs little.
    constexpr int kStep = 8;
    double sum = 0;
    std::size_t count = 0;
    for (int y = 0; y < picture.height; y += kStep) {
        const std::uint8_t* row = picture.rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) * 4;
        for (int x = 0; x < picture.width; x += kStep) {
            const std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
            sum += 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
            ++count;
        }
    }
    return static_cast<float>(sum / (255.0 * static_cast<double>(count)));
}

float FlashLimiter::Tint(const render::DecodedImage& picture) {
    const float brightness = Brightness(picture);
    const float allowed = shown_ + kMaxRisePerPicture;
    if (brightness <= allowed) {
        shown_ = brightness;
        return 1;
    }
    // White after black gets tint 0.08, and the next white picture 0.16.
    shown_ = allowed;
    return std::clamp(allowed / brightness, 0.0f, 1.0f);
}

}  // namespace platform::video
