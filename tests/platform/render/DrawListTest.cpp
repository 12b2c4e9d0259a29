/*
 * Queues coloured shapes in a DrawList, draws them on a small RenderDevice and samples single
 * pixels to see which command ended on top, or whether it was drawn at all. The list holds the
 * commands until Draw sorts them out and applies their clips, while the device keeps a clip stack
 * that must come back to the caller's depth. The last test draws nothing: it fills two lists and
 * compares them with SameFrameAs.
 */
#include <gtest/gtest.h>

#include "RenderFixtures.h"
#include "platform/render/DrawList.h"

namespace {

using namespace platform::render;
using namespace render_test;
using platform::Color;

// Each test gets a fresh device and list. The 60 by 20 surface splits into three squares of 20,
// whose centres are at x = 10, 30 and 50.
class DrawListTest : public ::testing::Test {
protected:
    RenderDevice device{SizeI{60, 20}};
    DrawList list;
};

TEST_F(DrawListTest, DrawsByPassThenOrderThenArrival) {
    // Three spots, each covered twice; the one drawn last must show.
    list.AddRect({0, 5}, {0, 0, 20, 20}, {1, 0, 0, 1});    // spot 1: higher order wins
    // Blue arrives after red but has order -1 against 5, so drawing by arrival alone would wrongly
    // leave it on top.
    list.AddRect({0, -1}, {0, 0, 20, 20}, {0, 0, 1, 1});
    // Pass is compared before order: pass 1 with order -100 still covers pass 0 with order 100.
    list.AddRect({1, -100}, {20, 0, 20, 20}, {0, 1, 0, 1});  // spot 2: later pass wins
    list.AddRect({0, 100}, {20, 0, 20, 20}, {1, 0, 0, 1});
    list.AddRect({0, 3}, {40, 0, 20, 20}, {1, 1, 0, 1});     // spot 3: equal keys keep arrival order
    // White is added after yellow with the same key and must cover it, so the ordering has to be
    // stable.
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
    // The slice holds its own copy of the quad, so the changes below do not touch the one already
    // queued. Borders of 2 on a 6 pixel texture leave a middle of 2 pixels to stretch.
    SlicedDraw sliced{quad, {2, 2, 2, 2}, {2, 2, 2, 2}};
    sliced.quad.dest = {20, 0, 20, 20};
    sliced.quad.color = {0, 0, 1, 1};  // green modulated by blue: black
    list.AddSliced({}, sliced);
    list.AddRect({}, {40, 0, 20, 20}, {1, 1, 0, 1});

    // White background, so that the black sample at x = 30 proves the sliced quad was drawn; on
    // black it would pass with nothing there.
    device.Clear({1, 1, 1, 1});
    list.Draw(device);
    const DecodedImage frame = device.ReadPixels();
    EXPECT_TRUE(PixelNear(frame, 10, 10, kGreen, 0));
    EXPECT_TRUE(PixelNear(frame, 30, 10, kBlack, 0));
    EXPECT_TRUE(PixelNear(frame, 50, 10, kYellow, 0));
}

TEST_F(DrawListTest, ClipsApplyPerCommandInsideTheCallersClip) {
    device.PushClip({0, 0, 50, 20});  // the caller's own clip stays in force
    list.AddRect({0, 0}, {0, 0, 60, 20}, {1, 0, 0, 1}, RectI{10, 0, 10, 20});
    list.AddRect({0, 1}, {0, 0, 60, 10}, {0, 1, 0, 1});
    // Its own clip spans x 30 to 59, but the caller's ends at 49, so blue shows only from 30 to 49
    // in the lower half.
    list.AddRect({0, 2}, {0, 10, 60, 10}, {0, 0, 1, 1}, RectI{30, 0, 30, 20});
    device.Clear(Color::Black());
    list.Draw(device);
    // Draw has taken off the clips it pushed and left the caller's one.
    EXPECT_EQ(device.ClipDepth(), 1);
    device.PopClip();

    const DecodedImage frame = device.ReadPixels();
    EXPECT_TRUE(PixelNear(frame, 5, 15, kBlack, 0));
    EXPECT_TRUE(PixelNear(frame, 15, 15, kRed, 0));
    // Green has no clip of its own; had red's clip of x 10 to 19 stayed on, this pixel would be
    // black.
    EXPECT_TRUE(PixelNear(frame, 5, 5, kGreen, 0));
    EXPECT_TRUE(PixelNear(frame, 35, 15, kBlue, 0));
    EXPECT_TRUE(PixelNear(frame, 55, 5, kBlack, 0));   // outside the caller's clip
    EXPECT_TRUE(PixelNear(frame, 55, 15, kBlack, 0));
}

TEST_F(DrawListTest, AFailingCommandLeavesNoClipBehind) {
    QuadDraw missingTexture;
    missingTexture.dest = {0, 0, 10, 10};
    // The clip matters here: it is in force when the draw throws, so a missed pop would show as a
    // depth of 1.
    list.AddQuad({}, missingTexture, RectI{0, 0, 5, 5});
    EXPECT_THROW(list.Draw(device), std::invalid_argument);
    EXPECT_EQ(device.ClipDepth(), 0);
}

// A frame is the same as the last only when every command, its texture and that texture's
// pixels are: each single change below makes it a new frame.
TEST_F(DrawListTest, TellsASameFrameFromAChangedOne) {
    auto green = device.CreateTexture(DecodedImage(6, 6, kGreen));
    // Same size and pixels as the first texture, so only its identity can tell the two apart.
    auto other = device.CreateTexture(DecodedImage(6, 6, kGreen));
    struct Frame {
        Color colour{1, 1, 1, 1};
        RectF dest{0, 0, 6, 6};
        const Texture* texture = nullptr;
        int order = 0;
        std::optional<RectI> clip;
        bool extra = false;
    };
    // Rebuilds a list from scratch for one description; a null texture stands for the green one.
    auto fill = [&](DrawList& out, const Frame& f) {
        out.Clear();
        QuadDraw quad;
        quad.texture = f.texture ? f.texture : green.get();
        quad.dest = f.dest;
        quad.color = f.colour;
        out.AddQuad({0, f.order}, quad, f.clip);
        out.AddRect({1, 0}, {10, 0, 5, 5}, {1, 0, 0, 1});
        if (f.extra) out.AddRect({1, 0}, {20, 0, 5, 5}, {1, 0, 0, 1});
    };
    DrawList before, after;
    fill(before, Frame{});
    fill(after, Frame{});
    EXPECT_TRUE(after.SameFrameAs(before));
    struct Case {
        const char* what;
        void (*change)(Frame&, const Texture*);
    };
    // These lambdas capture nothing, as plain function pointers require, so the other texture
    // comes in as an argument.
    const Case cases[] = {
        {"colour", [](Frame& f, const Texture*) { f.colour.a = 0.5f; }},
        {"place", [](Frame& f, const Texture*) { f.dest.x = 1; }},
        {"texture", [](Frame& f, const Texture* t) { f.texture = t; }},
        {"order", [](Frame& f, const Texture*) { f.order = 2; }},
        {"clip", [](Frame& f, const Texture*) { f.clip = RectI{0, 0, 3, 3}; }},
        {"one more command", [](Frame& f, const Texture*) { f.extra = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from the defaults each time, so every case differs from the baseline in one
        // respect only.
        Frame changed;
        c.change(changed, other.get());
        fill(after, changed);
        EXPECT_FALSE(after.SameFrameAs(before));
    }
    // The same texture with new pixels (text drawn again, a video frame) is a new frame too.
    green->Update(DecodedImage(6, 6, kRed));
    // Both lists now name the same texture with equal commands, yet the older one was filled
    // before the update, so the difference must come from what was noted at filling time.
    fill(after, Frame{});
    EXPECT_FALSE(after.SameFrameAs(before));
    // Filled again after the update, the baseline matches once more.
    fill(before, Frame{});
    EXPECT_TRUE(after.SameFrameAs(before));
}

}  // namespace
