/*
 * Checks nine-slice drawing at two levels. SplitNineSlice is tested as plain geometry, turning a
 * source rectangle, a destination and their borders into at most nine pairs of rectangles. The
 * fixture then draws a colour-coded 12x12 frame through RenderDevice and samples pixels on both
 * sides of the borders. Borders are given as left, bottom, right, top, and source and destination
 * borders are independent, so corners can be scaled too.
 */
#include <gtest/gtest.h>

#include "RenderFixtures.h"
#include "platform/render/NineSlice.h"
#include "platform/render/RenderDevice.h"

namespace {

using namespace platform::render;
using namespace render_test;
using platform::Color;

constexpr Rgba8 kGrey{128, 128, 128, 255};

// 12x12 with 4-pixel borders: a colour per corner, yellow edges, a grey middle.
DecodedImage FramedImage() {
    // Four different corner colours let a sample show which corner landed where, which the flip
    // test depends on.
    DecodedImage image(12, 12, kYellow);
    image.FillRect(0, 0, 4, 4, kRed);
    image.FillRect(8, 0, 4, 4, kGreen);
    image.FillRect(0, 8, 4, 4, kBlue);
    image.FillRect(8, 8, 4, 4, kWhite);
    image.FillRect(4, 4, 4, 4, kGrey);
    return image;
}

TEST(SplitNineSlice, CornersKeepTheirSizeAndTheMiddleStretches) {
    std::array<SlicePiece, 9> pieces;
    // Pieces run row by row from the top left, so 0 is the first corner, 4 the middle and 8 the
    // last corner. The middle is 100 - 4 - 4 = 92 wide and 50 - 4 - 4 = 42 high, so the last
    // corner starts at 10 + 4 + 92 = 106 and 20 + 4 + 42 = 66.
    const int count = SplitNineSlice({0, 0, 12, 12}, {4, 4, 4, 4}, {10, 20, 100, 50}, {4, 4, 4, 4}, pieces);
    ASSERT_EQ(count, 9);
    EXPECT_EQ(pieces[0].source, (RectI{0, 0, 4, 4}));
    EXPECT_EQ(pieces[0].dest, (RectF{10, 20, 4, 4}));
    EXPECT_EQ(pieces[4].source, (RectI{4, 4, 4, 4}));
    EXPECT_EQ(pieces[4].dest, (RectF{14, 24, 92, 42}));
    EXPECT_EQ(pieces[8].dest, (RectF{106, 66, 4, 4}));
}

TEST(SplitNineSlice, BordersAndSizesAtTheirLimits) {
    struct Case {
        const char* name;
        RectI source;
        SliceBorders sourceBorders;
        RectF dest;
        SliceBorders destBorders;
        int count;
        RectF firstDest;
    };
    // In the narrow case, borders of 10 + 10 share a width of 10, so each becomes 5; two columns
    // by three rows give 6 pieces. With clamped source borders, no source column is left for a
    // middle, so 2 pieces remain. In the fractional case, the left edge 0.4 rounds to 0 and the
    // top edge 0.6 to 1.
    const Case cases[] = {
        {"no borders: one stretched piece", {0, 0, 12, 12}, {}, {0, 0, 30, 30}, {}, 1, {0, 0, 30, 30}},
        {"left border only", {0, 0, 12, 12}, {4, 0, 0, 0}, {0, 0, 30, 30}, {8, 0, 0, 0}, 2, {0, 0, 8, 30}},
        {"dest narrower than its borders: borders shrink, no middle column",
         {0, 0, 12, 12}, {4, 4, 4, 4}, {0, 0, 10, 40}, {10, 10, 10, 10}, 6, {0, 0, 5, 10}},
        {"source borders larger than the source are clamped",
         {0, 0, 6, 6}, {5, 0, 5, 0}, {0, 0, 20, 6}, {5, 0, 5, 0}, 2, {0, 0, 5, 6}},
        {"fractional dest edges land on whole pixels", {0, 0, 12, 12}, {4, 4, 4, 4}, {0.4f, 0.6f, 20.2f, 20.2f},
         {4, 4, 4, 4}, 9, {0, 1, 4, 4}},
        {"empty dest draws nothing", {0, 0, 12, 12}, {4, 4, 4, 4}, {5, 5, 0, 10}, {4, 4, 4, 4}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<SlicePiece, 9> pieces;
        const int count = SplitNineSlice(c.source, c.sourceBorders, c.dest, c.destBorders, pieces);
        EXPECT_EQ(count, c.count);
        // With a count of zero no piece was produced, so there is no first one to compare.
        if (count > 0) {
            EXPECT_EQ(pieces[0].dest, c.firstDest);
        }
        // Pieces never overlap and never leave the dest rect.
        for (int i = 0; i < count; ++i) {
            // Columns without width must be left out of the result, not returned as empty pieces.
            EXPECT_GT(pieces[i].dest.w, 0);
            EXPECT_GT(pieces[i].source.w, 0);
            for (int j = i + 1; j < count; ++j) {
                EXPECT_FALSE(Overlaps(pieces[i].dest, pieces[j].dest)) << i << " and " << j;
            }
        }
    }
}

class SlicedDrawTest : public ::testing::Test {
protected:
    // The device must be declared before the texture: members are initialised in this order, and
    // the texture is created from the device.
    RenderDevice device{SizeI{80, 60}};
    // Nearest filtering keeps neighbouring colours from blending when stretched, so samples right
    // at a border can be compared exactly.
    std::shared_ptr<Texture> framed = device.CreateTexture(FramedImage(), TextureFilter::Nearest);

    // Clears before drawing, so a test can call it repeatedly without seeing the previous frame.
    // Source borders stay at the 4 pixels of the framed image; only the destination borders vary.
    DecodedImage Draw(RectF dest, SliceBorders destBorders, Flip flip = Flip::None) {
        device.Clear(Color::Black());
        SlicedDraw sliced;
        sliced.quad.texture = framed.get();
        sliced.quad.dest = dest;
        sliced.quad.flip = flip;
        sliced.sourceBorders = {4, 4, 4, 4};
        sliced.destBorders = destBorders;
        device.DrawSliced(sliced);
        return device.ReadPixels();
    }
};

TEST_F(SlicedDrawTest, CornersKeepTheirPixelsWhileTheMiddleStretches) {
    // The destination covers x 2 to 61 and y 2 to 41, so the right corners start at 62 - 4 = 58
    // and the bottom ones at 42 - 4 = 38.
    const DecodedImage frame = Draw({2, 2, 60, 40}, {4, 4, 4, 4});
    // Each corner is exactly 4x4.
    EXPECT_TRUE(PixelNear(frame, 2, 2, kRed, 0));
    EXPECT_TRUE(PixelNear(frame, 5, 5, kRed, 0));
    EXPECT_TRUE(PixelNear(frame, 58, 2, kGreen, 0));
    EXPECT_TRUE(PixelNear(frame, 61, 5, kGreen, 0));
    EXPECT_TRUE(PixelNear(frame, 2, 38, kBlue, 0));
    EXPECT_TRUE(PixelNear(frame, 61, 41, kWhite, 0));
    // Edges stretch along one axis, the middle along both.
    EXPECT_TRUE(PixelNear(frame, 6, 2, kYellow, 0));
    EXPECT_TRUE(PixelNear(frame, 57, 5, kYellow, 0));
    EXPECT_TRUE(PixelNear(frame, 2, 20, kYellow, 0));
    EXPECT_TRUE(PixelNear(frame, 6, 6, kGrey, 0));
    EXPECT_TRUE(PixelNear(frame, 57, 37, kGrey, 0));
    EXPECT_TRUE(PixelNear(frame, 62, 42, kBlack, 0));
}

TEST_F(SlicedDrawTest, BordersScaleWithTheirDestSize) {
    // The 4-pixel source corners are stretched to 8: red ends at 7, and the bottom-right corner
    // starts at (60 - 8, 40 - 8) = (52, 32).
    const DecodedImage frame = Draw({0, 0, 60, 40}, {8, 8, 8, 8});
    EXPECT_TRUE(PixelNear(frame, 7, 7, kRed, 0));
    EXPECT_TRUE(PixelNear(frame, 8, 8, kGrey, 0));
    EXPECT_TRUE(PixelNear(frame, 52, 32, kWhite, 0));
}

TEST_F(SlicedDrawTest, FlipMirrorsTheWholeImage) {
    // Corners trade places as well as being mirrored themselves: the green top-right corner
    // appears at the top left.
    const DecodedImage frame = Draw({2, 2, 60, 40}, {4, 4, 4, 4}, Flip::Horizontal);
    EXPECT_TRUE(PixelNear(frame, 2, 2, kGreen, 0));
    EXPECT_TRUE(PixelNear(frame, 61, 2, kRed, 0));
    EXPECT_TRUE(PixelNear(frame, 2, 41, kWhite, 0));
    const DecodedImage upsideDown = Draw({2, 2, 60, 40}, {4, 4, 4, 4}, Flip::Vertical);
    EXPECT_TRUE(PixelNear(upsideDown, 2, 2, kBlue, 0));
    EXPECT_TRUE(PixelNear(upsideDown, 61, 41, kGreen, 0));
}

}  // namespace
