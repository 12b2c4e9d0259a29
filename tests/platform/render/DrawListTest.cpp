/*
 * Queues coloured rectangles, textured quads and nine-slice draws in a DrawList, plays them onto a
 * small RenderDevice and reads the pixels back to see what ended up on top. Each command carries a
 * key of pass and order, and optionally a clip rectangle. Drawing needs the device cleared first,
 * and it must leave the device's clip stack as deep as it found it, even when a command throws.
 */
#include <gtest/gtest.h>

#include "RenderFixtures.h"
#include "platform/render/DrawList.h"

namespace {

using namespace platform::render;
using namespace render_test;
using platform::Color;

class DrawListTest : public ::testing::Test {
protected:
    // Sixty pixels wide gives three 20-pixel columns, which the first two tests sample at their
    // centres, x = 10, 30 and 50.
    RenderDevice device{SizeI{60, 20}};
    DrawList list;
};

TEST_F(DrawListTest, DrawsByPassThenOrderThenArrival) {
    // Three spots, each covered twice; the one drawn last must show.
    list.AddRect({0, 5}, {0, 0, 20, 20}, {1, 0, 0, 1});    // spot 1: higher order wins
    list.AddRect({0, -1}, {0, 0, 20, 20}, {0, 0, 1, 1});
    // Order is compared only within a pass: -100 in pass 1 still draws after 100 in pass 0.
    list.AddRect({1, -100}, {20, 0, 20, 20}, {0, 1, 0, 1});  // spot 2: later pass wins
    list.AddRect({0, 100}, {20, 0, 20, 20}, {1, 0, 0, 1});
    list.AddRect({0, 3}, {40, 0, 20, 20}, {1, 1, 0, 1});     // spot 3: equal keys keep arrival order
    list.AddRect({0, 3}, {40, 0, 20, 20}, {1, 1, 1, 1});
    EXPECT_EQ(list.Size(), 6u);

    device.Clear(Color::Black());
    list.Draw(device);
    const DecodedImage frame = device.ReadPixels();
    EXPECT_TRUE(PixelNear(frame, 10, 10, kRed, 0));
    EXPECT_TRUE(PixelNear(frame, 30, 10, kGreen, 0));
    EXPECT_TRUE(PixelNear(frame, 50, 10, kWhite, 0));

    list.Clear();
    EXPECT_EQ(list.Size(), 0u);
}

TEST_F(DrawListTest, EachCommandKindDraws) {
    auto green = device.CreateTexture(DecodedImage(6, 6, kGreen));
    QuadDraw quad;
    quad.texture = green.get();
    quad.dest = {0, 0, 20, 20};
    list.AddQuad({}, quad);
    SlicedDraw sliced{quad, {2, 2, 2, 2}, {2, 2, 2, 2}};
    sliced.quad.dest = {20, 0, 20, 20};
    sliced.quad.color = {0, 0, 1, 1};  // green modulated by blue: black
    list.AddSliced({}, sliced);
    list.AddRect({}, {40, 0, 20, 20}, {1, 1, 0, 1});

    // The sliced quad comes out black, so a white background is needed to tell it from a command
    // that drew nothing.
    device.Clear({1, 1, 1, 1});
    list.Draw(device);
    const DecodedImage frame = device.ReadPixels();
    EXPECT_TRUE(PixelNear(frame, 10, 10, kGreen, 0));
    EXPECT_TRUE(PixelNear(frame, 30, 10, kBlack, 0));
    EXPECT_TRUE(PixelNear(frame, 50, 10, kYellow, 0));
}

TEST_F(DrawListTest, ClipsApplyPerCommandInsideTheCallersClip) {
    device.PushClip({0, 0, 50, 20});  // the caller's own clip stays in force
    // Red may touch only x 10 to 19, so (5, 15) stays black. The blue command's clip reaches x =
    // 59 but the caller's ends at 49, which leaves blue on x 30 to 49.
    list.AddRect({0, 0}, {0, 0, 60, 20}, {1, 0, 0, 1}, RectI{10, 0, 10, 20});
    list.AddRect({0, 1}, {0, 0, 60, 10}, {0, 1, 0, 1});
    list.AddRect({0, 2}, {0, 10, 60, 10}, {0, 0, 1, 1}, RectI{30, 0, 30, 20});
    device.Clear(Color::Black());
    list.Draw(device);
    // Only the caller's clip is left, so the clips of the individual commands were all popped.
    EXPECT_EQ(device.ClipDepth(), 1);
    device.PopClip();

    const DecodedImage frame = device.ReadPixels();
    EXPECT_TRUE(PixelNear(frame, 5, 15, kBlack, 0));
    EXPECT_TRUE(PixelNear(frame, 15, 15, kRed, 0));
    EXPECT_TRUE(PixelNear(frame, 5, 5, kGreen, 0));
    EXPECT_TRUE(PixelNear(frame, 35, 15, kBlue, 0));
    EXPECT_TRUE(PixelNear(frame, 55, 5, kBlack, 0));   // outside the caller's clip
    EXPECT_TRUE(PixelNear(frame, 55, 15, kBlack, 0));
}

TEST_F(DrawListTest, AFailingCommandLeavesNoClipBehind) {
    QuadDraw missingTexture;
    missingTexture.dest = {0, 0, 10, 10};
    // The quad has no texture, which makes Draw throw. Giving it a clip matters: a pop skipped by
    // the exception would leave the depth at 1.
    list.AddQuad({}, missingTexture, RectI{0, 0, 5, 5});
    EXPECT_THROW(list.Draw(device), std::invalid_argument);
    EXPECT_EQ(device.ClipDepth(), 0);
}

}  // namespace
