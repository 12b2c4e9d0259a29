// Reduced flashing for videos: what is shown brightens by a bounded step from one picture to
// the next, so a strobe or a cut to white is dimmed while ordinary pictures pass untouched.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/video/FlashLimiter.h"

namespace {

using platform::render::DecodedImage;
using platform::render::Rgba8;
using platform::video::FlashLimiter;

DecodedImage Grey(int level) {
    const auto v = static_cast<std::uint8_t>(level);
    return DecodedImage(64, 36, Rgba8{v, v, v, 255});
}

TEST(FlashLimiter, ACutToWhiteIsDimmedAndComesUpInSteps) {
    FlashLimiter limiter;
    EXPECT_FLOAT_EQ(limiter.Tint(Grey(0)), 1);
    float shown = 0;
    for (int picture = 0; picture < 20; ++picture) {
        const float tint = limiter.Tint(Grey(255));
        const float now = tint * FlashLimiter::Brightness(Grey(255));
        EXPECT_LE(now - shown, FlashLimiter::kMaxRisePerPicture + 1e-5f) << picture;
        shown = now;
    }
    EXPECT_FLOAT_EQ(shown, 1) << "a lasting white is shown in full after a moment";
}

TEST(FlashLimiter, AStrobeNeverJumpsAndOrdinaryPicturesAreLeftAlone) {
    FlashLimiter strobe;
    float shown = 0, brightest = 0;
    for (int picture = 0; picture < 48; ++picture) {
        const DecodedImage frame = Grey(picture % 2 ? 255 : 0);
        const float now = strobe.Tint(frame) * FlashLimiter::Brightness(frame);
        EXPECT_LE(now - shown, FlashLimiter::kMaxRisePerPicture + 1e-5f) << picture;
        shown = now;
        brightest = std::max(brightest, now);
    }
    EXPECT_LE(brightest, FlashLimiter::kMaxRisePerPicture + 1e-5f) << "black and white by turns stays dim";

    // A slow fade up, a steady scene and any darkening keep their own brightness.
    FlashLimiter calm;
    for (const int level : {0, 10, 25, 40, 55, 70, 70, 70, 50, 0, 20}) EXPECT_FLOAT_EQ(calm.Tint(Grey(level)), 1) << level;
}

TEST(FlashLimiter, BrightnessWeighsTheChannelsAsTheEyeDoes) {
    EXPECT_NEAR(FlashLimiter::Brightness(DecodedImage(16, 16, Rgba8{0, 255, 0, 255})), 0.7152f, 1e-4f);
    EXPECT_NEAR(FlashLimiter::Brightness(DecodedImage(16, 16, Rgba8{0, 0, 255, 255})), 0.0722f, 1e-4f);
    EXPECT_FLOAT_EQ(FlashLimiter::Brightness(DecodedImage{}), 0) << "an empty picture";
}

}  // namespace
