/*
 * Draws with a RenderDevice and checks the result pixel by pixel through ReadPixels. Most tests
 * use the fixture's small off-screen device: they clear it, draw quads or filled rectangles, then
 * compare chosen pixels just inside and just outside the expected edges. The others cover refused
 * textures, a texture that outlives its device, and a device bound to a window. Textures are held
 * by shared pointers, while a QuadDraw carries a raw pointer, so the owner has to stay alive until
 * the draw call.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "RenderFixtures.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Window.h"

namespace {

using namespace platform::render;
using namespace render_test;
using platform::Color;

// GoogleTest builds a new fixture for each test, so neither pixels nor pushed clips carry over
// from one test to the next.
class RenderDeviceTest : public ::testing::Test {
protected:
    RenderDevice device{SizeI{64, 48}};

    // The caller must keep the returned pointer in a variable, since QuadDraw takes only the raw
    // pointer from it.
    std::shared_ptr<Texture> Solid(Rgba8 colour, int size = 8) { return device.CreateTexture(DecodedImage(size, size, colour)); }
};

TEST_F(RenderDeviceTest, QuadCoversExactlyItsRect) {
    device.Clear(Color::Black());
    auto red = Solid(kRed);
    QuadDraw quad;
    quad.texture = red.get();
    // Covers x 10 to 29 and y 12 to 27; the far edges, 30 and 28, are already outside.
    quad.dest = {10, 12, 20, 16};  // scaled up from 8x8
    device.DrawQuad(quad);
    const DecodedImage frame = device.ReadPixels();

    ASSERT_EQ(frame.width, 64);
    ASSERT_EQ(frame.height, 48);
    for (auto [x, y] : {std::pair{10, 12}, {29, 12}, {10, 27}, {29, 27}, {20, 20}}) {
        EXPECT_TRUE(PixelNear(frame, x, y, kRed, 0));
    }
    // The first four points are one pixel beyond each edge in turn, which catches a rectangle that
    // is one too wide or too high.
    for (auto [x, y] : {std::pair{9, 12}, {30, 12}, {10, 11}, {10, 28}, {0, 0}, {63, 47}}) {
        EXPECT_TRUE(PixelNear(frame, x, y, kBlack, 0));
    }
}

TEST_F(RenderDeviceTest, SourceRectPicksPartOfTheTexture) {
    device.Clear(Color::Black());
    auto quadrants = device.CreateTexture(QuadrantImage(16));
    QuadDraw quad;
    quad.texture = quadrants.get();
    quad.source = {8, 8, 8, 8};  // the white bottom-right quadrant
    quad.dest = {0, 0, 32, 32};
    device.DrawQuad(quad);
    const DecodedImage frame = device.ReadPixels();
    // The 8 by 8 source is enlarged four times, so pixels 0 and 31 sample the outermost texels of
    // the white quadrant. Zero tolerance means no colour may bleed in from the neighbouring
    // quadrants.
    EXPECT_TRUE(PixelNear(frame, 0, 0, kWhite, 0));
    EXPECT_TRUE(PixelNear(frame, 31, 31, kWhite, 0));
    EXPECT_TRUE(PixelNear(frame, 32, 0, kBlack, 0));
}

TEST_F(RenderDeviceTest, ColourModulationAndAlphaBlending) {
    struct Case {
        const char* name;
        Rgba8 texel;
        Color modulation;
        Color background;
        Rgba8 expected;
    };
    // The texel is multiplied by the modulation, then blended over the background by the resulting
    // alpha. Red at alpha 0.5 over blue gives 127.5 of each, hence 128 and 127. Alpha 128 times
    // 0.5 is about a quarter, and a quarter of 255 is 64. The background is opaque, so the
    // result's alpha stays 255.
    const Case cases[] = {
        {"tint", kWhite, {1, 0, 0, 1}, Color::Black(), kRed},
        {"darken", kWhite, {0.5f, 0.5f, 0.5f, 1}, Color::Black(), {128, 128, 128, 255}},
        {"half alpha over blue", kRed, {1, 1, 1, 0.5f}, {0, 0, 1, 1}, {128, 0, 127, 255}},
        {"texture alpha over green", {255, 0, 0, 128}, Color::White(), {0, 1, 0, 1}, {128, 127, 0, 255}},
        {"both alphas multiply", {255, 255, 255, 128}, {1, 1, 1, 0.5f}, Color::Black(), {64, 64, 64, 255}},
        {"invisible", kWhite, {1, 1, 1, 0}, {0, 0, 1, 1}, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Clear(c.background);
        auto texture = Solid(c.texel);
        QuadDraw quad;
        quad.texture = texture.get();
        quad.dest = {0, 0, 8, 8};
        quad.color = c.modulation;
        device.DrawQuad(quad);
        EXPECT_TRUE(PixelNear(device.ReadPixels(), 4, 4, c.expected));
    }
}

TEST_F(RenderDeviceTest, FilledRectBlends) {
    device.Clear(Color::Black());
    // White at a quarter alpha over black is 63.75, expected as 64. Pixel 3 is the last one left
    // of the rectangle.
    device.FillRect({4, 4, 10, 10}, {1, 1, 1, 0.25f});
    const DecodedImage frame = device.ReadPixels();
    EXPECT_TRUE(PixelNear(frame, 8, 8, {64, 64, 64, 255}));
    EXPECT_TRUE(PixelNear(frame, 3, 8, kBlack, 0));
}

TEST_F(RenderDeviceTest, FlipAndRotationMoveTheQuadrants) {
    struct Case {
        const char* name;
        Flip flip;
        float rotationDegrees;
        Rgba8 topLeft, topRight, bottomLeft, bottomRight;
    };
    // A clockwise quarter turn carries blue from bottom left to top left, red to top right, green
    // to bottom right and white to bottom left.
    const Case cases[] = {
        {"none", Flip::None, 0, kRed, kGreen, kBlue, kWhite},
        {"horizontal", Flip::Horizontal, 0, kGreen, kRed, kWhite, kBlue},
        {"vertical", Flip::Vertical, 0, kBlue, kWhite, kRed, kGreen},
        {"both", Flip::Both, 0, kWhite, kBlue, kGreen, kRed},
        {"quarter turn clockwise", Flip::None, 90, kBlue, kRed, kWhite, kGreen},
    };
    auto quadrants = device.CreateTexture(QuadrantImage(16));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Clear(Color::Black());
        QuadDraw quad;
        quad.texture = quadrants.get();
        quad.dest = {8, 8, 32, 32};
        quad.flip = c.flip;
        quad.rotationDegrees = c.rotationDegrees;
        device.DrawQuad(quad);
        const DecodedImage frame = device.ReadPixels();
        // The quad covers 8 to 39 on both axes and its middle is at 24, so 12 and 36 fall well
        // inside the quadrants and away from the seams. Being square and turned about its middle,
        // it covers the same area after the quarter turn.
        EXPECT_TRUE(PixelNear(frame, 12, 12, c.topLeft, 0));
        EXPECT_TRUE(PixelNear(frame, 36, 12, c.topRight, 0));
        EXPECT_TRUE(PixelNear(frame, 12, 36, c.bottomLeft, 0));
        EXPECT_TRUE(PixelNear(frame, 36, 36, c.bottomRight, 0));
    }
}

TEST_F(RenderDeviceTest, ClipRectsNestByIntersection) {
    device.Clear(Color::Black());
    // Limits drawing to 10..29 on both axes, so the red fill ends there although it asks for the
    // whole target.
    device.PushClip({10, 10, 20, 20});
    device.FillRect({0, 0, 64, 48}, {1, 0, 0, 1});
    device.PushClip({20, 20, 30, 30});  // leaves 20..29 on both axes
    device.FillRect({0, 0, 64, 48}, {0, 1, 0, 1});
    device.PushClip({0, 0, 5, 5});  // outside the clip in force: hides everything
    device.FillRect({0, 0, 64, 48}, {0, 0, 1, 1});
    // A clip that leaves nothing visible still counts as a level and needs its own pop.
    EXPECT_EQ(device.ClipDepth(), 3);
    device.PopClip();
    device.PopClip();
    device.FillRect({0, 0, 12, 12}, {1, 1, 1, 1});  // back to the first clip only
    device.PopClip();
    device.FillRect({60, 44, 4, 4}, {1, 1, 0, 1});  // no clip at all

    const DecodedImage frame = device.ReadPixels();
    EXPECT_TRUE(PixelNear(frame, 9, 9, kBlack, 0));
    // The white rectangle reaches 0 to 11, but the first clip hides what lies before 10, so only
    // 10 and 11 turn white and pixel 12 keeps its red.
    EXPECT_TRUE(PixelNear(frame, 10, 10, kWhite, 0));
    EXPECT_TRUE(PixelNear(frame, 12, 12, kRed, 0));
    EXPECT_TRUE(PixelNear(frame, 19, 19, kRed, 0));
    EXPECT_TRUE(PixelNear(frame, 20, 20, kGreen, 0));
    EXPECT_TRUE(PixelNear(frame, 29, 29, kGreen, 0));
    // Inside the second rectangle taken alone but outside its overlap with the first, so it must
    // stay black.
    EXPECT_TRUE(PixelNear(frame, 30, 30, kBlack, 0));
    EXPECT_TRUE(PixelNear(frame, 2, 2, kBlack, 0));
    EXPECT_TRUE(PixelNear(frame, 62, 46, kYellow, 0));
    // The three pushes have been matched by three pops, so one more has nothing to remove and
    // throws.
    EXPECT_THROW(device.PopClip(), std::logic_error);
}

TEST_F(RenderDeviceTest, RefusesTexturesItDoesNotOwn) {
    RenderDevice other{SizeI{8, 8}};
    auto foreign = other.CreateTexture(DecodedImage(4, 4, kRed));
    QuadDraw quad;
    quad.dest = {0, 0, 4, 4};
    // The quad has no texture yet, so this covers the null case; the next draw covers a texture
    // made by another device.
    EXPECT_THROW(device.DrawQuad(quad), std::invalid_argument);
    quad.texture = foreign.get();
    EXPECT_THROW(device.DrawQuad(quad), std::invalid_argument);
    EXPECT_THROW(device.DrawSliced({quad, {}, {}}), std::invalid_argument);
}

TEST(TextureLifetime, OutlivingItsDeviceIsHarmless) {
    // Declared outside the block so that it is still held after the device has been destroyed.
    std::shared_ptr<Texture> texture;
    {
        RenderDevice device{SizeI{8, 8}};
        texture = device.CreateTexture(DecodedImage(4, 4, kRed));
        EXPECT_EQ(texture->Size(), (SizeI{4, 4}));
        // With the device alive, an update of another size than the texture's is refused as a bad
        // argument.
        EXPECT_THROW(texture->Update(DecodedImage(2, 2, kRed)), std::invalid_argument);
    }
    // The size matches this time, so the missing device is the only cause left. That matters
    // because invalid_argument derives from logic_error, and a size mismatch would satisfy this
    // check too.
    EXPECT_THROW(texture->Update(DecodedImage(4, 4, kRed)), std::logic_error);
    texture.reset();  // must not touch the freed renderer (AddressSanitizer builds check this)
}

TEST(WindowRenderDevice, DrawsIntoTheWindow) {
    // Has to come before the Window, because SDL reads the driver variable when its video part
    // starts. A driver already set in the environment is kept.
    UseDummyVideo();
    Window window;
    RenderDevice device(window);
    EXPECT_EQ(device.Target(), RenderTarget::Window);
    EXPECT_EQ(device.OutputSize(), (SizeI{1280, 720}));
    EXPECT_EQ(window.SizeInPixels(), (SizeI{1280, 720}));

    device.Clear(Color::Black());
    auto texture = device.CreateTexture(DecodedImage(4, 4, kGreen));
    QuadDraw quad;
    quad.texture = texture.get();
    quad.dest = {100, 200, 50, 40};
    device.DrawQuad(quad);
    // Read before Present, since SDL does not promise what the back buffer holds afterwards.
    const DecodedImage frame = device.ReadPixels();
    EXPECT_TRUE(PixelNear(frame, 120, 220, kGreen));
    EXPECT_TRUE(PixelNear(frame, 99, 220, kBlack));
    device.Present();
}

}  // namespace
