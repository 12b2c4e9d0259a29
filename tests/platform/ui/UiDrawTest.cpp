// What the canvases draw, read back from offscreen frames: fill amounts, canvas group alpha,
// sliced images under the scaler and under scales, labels, draw order.
#include <gtest/gtest.h>

#include "platform/media/MediaTestKit.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/world/Camera.h"

namespace {

using namespace media_test;
using platform::Image;
using platform::Text;
using platform::render::SizeI;

// One strong channel is enough, so coloured ink counts as well as white, while faint edge pixels
// of 128 or less in all three channels do not.
bool Bright(Rgba8 p) { return p.r > 128 || p.g > 128 || p.b > 128; }

// Each case builds its own kit, so nothing carries over, then compares ten points along the bar
// with a string of expected colours. Having two colours in the picture is what tells a crop from a
// squeeze: a squeezed quarter fill would show green as well as red.
TEST(UiDraw, FillAmountCropsThePictureFromItsOrigin) {
    // Left half red, right half green: a fill must crop the picture, not squeeze it.
    DecodedImage picture(100, 20, kRed);
    picture.FillRect(50, 0, 50, 20, kGreen);
    struct Case {
        const char* name;
        float fill;
        Image::FillOrigin origin;
        float scaleX;
        // Expected colours at 10 columns across the 200 px bar (x = 550, 570, ... 730).
        const char* columns;  // r = red, g = green, . = background
    };
    // The bar is 200 px wide and centred on x = 640, so it spans 540 to 740. A quarter from the
    // left ends at 590, which covers the first three samples (545, 565, 585). A quarter from the
    // right starts at 690 and covers the last two (705, 725).
    const Case cases[] = {
        {"full", 1.0f, Image::FillOrigin::Left, 1, "rrrrrggggg"},
        {"a quarter from the left", 0.25f, Image::FillOrigin::Left, 1, "rrr......."},
        {"half from the left", 0.5f, Image::FillOrigin::Left, 1, "rrrrr....."},
        {"a quarter from the right", 0.25f, Image::FillOrigin::Right, 1, "........gg"},
        {"empty", 0.0f, Image::FillOrigin::Left, 1, ".........."},
        {"over one is full", 1.5f, Image::FillOrigin::Left, 1, "rrrrrggggg"},
        // A mirrored bar fills from the mirrored side, showing its picture mirrored.
        {"mirrored, a quarter from the left", 0.25f, Image::FillOrigin::Left, -1, "........rr"},
        {"mirrored, full", 1.0f, Image::FillOrigin::Left, -1, "gggggrrrrr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediaTestKit kit;
        platform::Canvas& canvas = kit.AddCanvas();
        Image& bar = kit.AddImage(canvas.transform(), "Bar", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 40}},
                                  kWhite, kit.SpriteOf(picture));
        bar.type = Image::Type::Filled;
        bar.fillAmount = c.fill;
        bar.fillOrigin = c.origin;
        // The pivot is the centre, so a scale of -1 turns the bar over in place and it still spans
        // 540 to 740. Its own left quarter then lies at 690 to 740, which is why the mirrored case
        // expects red in the last two columns.
        bar.transform().localScale = {c.scaleX, 1, 1};
        kit.Step();
        const DecodedImage frame = kit.Frame();
        for (int i = 0; i < 10; ++i) {
            // Samples sit 5 px into each 20 px column, which keeps them clear of the edges tested
            // here: 590, 640 and 690.
            const int x = 545 + 20 * i;
            // A character other than r or g stands for the black background.
            const Rgba8 expected = c.columns[i] == 'r' ? kRed : c.columns[i] == 'g' ? kGreen : kBlack;
            EXPECT_TRUE(PixelNear(frame, x, 360, expected)) << "column " << i;
        }
    }
}

// The groups are nested and the panel is a child of the inner one, so its alpha has to be the
// product of both. A marker outside them shows that the fade stays within its own branch of the
// tree.
TEST(UiDraw, CanvasGroupAlphaMultipliesDownTheTree) {
    struct Case {
        const char* name;
        float outer, inner;
        int grey;  // white drawn over black
    };
    // The grey is 255 times both alphas, rounded: 0.5 gives 127.5, so 128, and 0.5 * 0.5 gives
    // 63.75, so 64.
    const Case cases[] = {
        {"opaque", 1, 1, 255},
        {"half", 0.5f, 1, 128},
        {"half of half", 0.5f, 0.5f, 64},
        {"hidden", 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediaTestKit kit;
        platform::Canvas& canvas = kit.AddCanvas();
        // Anchors at opposite corners with no extra size stretch the rectangle over its whole
        // parent, so the panel two levels down is still centred on the screen.
        GameObject& outer = kit.AddRect(canvas.transform(), "Outer", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}});
        outer.AddComponent<platform::CanvasGroup>().alpha = c.outer;
        GameObject& inner = kit.AddRect(outer.transform, "Inner", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}});
        inner.AddComponent<platform::CanvasGroup>().alpha = c.inner;
        kit.AddImage(inner.transform, "Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 200}}, kWhite);
        // Outside both groups: not faded.
        kit.AddImage(canvas.transform(), "Marker", {{0, 0}, {0, 0}, {0, 0}, {}, {50, 50}}, kRed);
        kit.Step();
        const DecodedImage frame = kit.Frame();
        const auto g = static_cast<std::uint8_t>(c.grey);
        EXPECT_TRUE(PixelNear(frame, 640, 360, {g, g, g, 255}));
        // The marker is anchored to the bottom left corner, and frame rows count downwards, so it
        // covers y from 670 to 720. In the hidden case, where the panel's pixel is as black as an
        // empty frame, this check also proves that something was drawn.
        EXPECT_TRUE(PixelNear(frame, 20, 700, kRed));
    }
}

TEST(UiDraw, SlicedImageBordersFollowTheScalerAndTheScale) {
    // A 30x30 picture: a 10 px yellow frame around a blue middle.
    DecodedImage picture(30, 30, kYellow);
    picture.FillRect(10, 10, 10, 10, kBlue);
    struct Case {
        const char* name;
        SizeI screen;
        float scale;
        float pixelsPerUnit;
        int border;  // on screen, in pixels
    };
    // The border is 10 px times the canvas factor, times the scale, times 100 / pixelsPerUnit. At
    // 1920 wide the factor is 1.5, giving 15. In the last case it is 1024 / 1280 = 0.8, not the
    // height's 768 / 720, so 10 * 0.8 * 1.5 = 12.
    const Case cases[] = {
        {"reference size", {1280, 720}, 1, 100, 10},
        {"1080p", {1920, 1080}, 1, 100, 15},
        {"scaled twice", {1280, 720}, 2, 100, 20},
        {"dense sprite draws thinner borders", {1280, 720}, 1, 200, 5},
        {"4:3 and scaled", {1024, 768}, 1.5f, 100, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediaTestKit kit(c.screen);
        platform::Canvas& canvas = kit.AddCanvas();
        Image& panel = kit.AddImage(canvas.transform(), "Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 100}},
                                    kWhite, kit.SpriteOf(picture, {10, 10, 10, 10}, {0.5f, 0.5f}, c.pixelsPerUnit));
        panel.type = Image::Type::Sliced;
        panel.transform().localScale = {c.scale, c.scale, 1};
        kit.Step();
        const DecodedImage frame = kit.Frame();
        const platform::render::RectF r = panel.Rect()->ScreenRect();
        // Rounded rather than cast directly, because a cast would turn an edge of 331.999 into 331
        // and shift the probes by a pixel.
        const int left = static_cast<int>(std::round(r.x)), top = static_cast<int>(std::round(r.y));
        const int midX = static_cast<int>(r.x + r.w / 2), midY = static_cast<int>(r.y + r.h / 2);
        EXPECT_TRUE(PixelNear(frame, left + 1, midY, kYellow));
        // The probes on either side of the inner edge leave a little room for filtering: with a
        // border of 10, pixel 8 must be yellow and pixel 11 blue. A picture stretched whole to 300
        // px would have a 100 px frame and fail at the blue probe.
        EXPECT_TRUE(PixelNear(frame, left + c.border - 2, midY, kYellow));
        EXPECT_TRUE(PixelNear(frame, left + c.border + 1, midY, kBlue));
        EXPECT_TRUE(PixelNear(frame, midX, top + c.border - 2, kYellow));
        EXPECT_TRUE(PixelNear(frame, midX, top + c.border + 1, kBlue));
        EXPECT_TRUE(PixelNear(frame, midX, midY, kBlue));
    }
}

TEST(UiDraw, LabelsAppearInTheirRectangleAtTheScaledSize) {
    struct Size {
        SizeI screen;
        float scale;
    };
    // Filled by the first pass and compared in the second, so the reference size has to stay first
    // in the list.
    int heightAtReference = 0;
    for (const Size& s : {Size{{1280, 720}, 1.0f}, Size{{1920, 1080}, 1.5f}}) {
        SCOPED_TRACE(s.scale);
        MediaTestKit kit(s.screen);
        platform::Canvas& canvas = kit.AddCanvas();
        // Anchor and pivot are both the top left corner and y points up, so {40, -40} places the
        // label 40 units in from the left and 40 down from the top.
        GameObject& object = kit.AddRect(canvas.transform(), "Label", {{0, 1}, {0, 1}, {0, 1}, {40, -40}, {400, 100}});
        Text& label = object.AddComponent<Text>();
        label.text = "Beat Duel";
        label.fontSize = 40;
        kit.Step();
        const DecodedImage frame = kit.Frame();
        // The label's rectangle in screen pixels; at 1.5 it is {60, 60, 600, 150}.
        const platform::render::RectI box{static_cast<int>(40 * s.scale), static_cast<int>(40 * s.scale),
                                           static_cast<int>(400 * s.scale), static_cast<int>(100 * s.scale)};
        // Without a minimum of ink, a label that drew nothing would pass the next comparison with
        // 0 equal to 0.
        EXPECT_GT(CountPixels(frame, box, Bright), 200);
        const int all = CountPixels(frame, {0, 0, s.screen.width, s.screen.height}, Bright);
        EXPECT_EQ(CountPixels(frame, box, Bright), all) << "no ink outside the label's rectangle";
        const int height = label.Cache().TextSize().height;
        if (s.scale == 1.0f) {
            heightAtReference = height;
            EXPECT_GT(height, 30);
        } else {
            // The measured height is in screen pixels, so it grows with the canvas; the 3 px allow
            // for rounding in the text's layout.
            EXPECT_NEAR(height, heightAtReference * 1.5, 3);
        }
    }
}

// A label with a smallest size shrinks a text too tall for its rectangle until it fits (and no
// further), renders it once for as long as it stays the same, and grows back for a short text.
TEST(UiDraw, ALabelWithASmallestSizeShrinksALongTextIntoItsRectangle) {
    MediaTestKit kit;
    platform::Canvas& canvas = kit.AddCanvas();
    GameObject& object = kit.AddRect(canvas.transform(), "Label", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 70}});
    Text& label = object.AddComponent<Text>();
    label.text = "Download failed: asset pack \"extras\": a file does not match the SHA-256 its manifest lists";
    label.fontSize = 30;
    label.alignment = {platform::render::HorizontalAlign::Center, platform::render::VerticalAlign::Middle};
    kit.Step();
    // The picture is not needed, but the label has to be drawn with its current settings before
    // its cache is read.
    kit.Frame();
    const int overflowing = label.Cache().TextSize().height;
    EXPECT_GT(overflowing, 70) << "without a smallest size the text stands out of its box";

    label.minFontSize = 10;
    kit.Step();
    const DecodedImage frame = kit.Frame();
    const int fitted = label.Cache().TextSize().height;
    EXPECT_LE(fitted, 70);
    // The lower bound is 42 px: a fit that went straight to a needlessly small size would leave
    // the box mostly empty and fail here.
    EXPECT_GT(fitted, 70 * 0.6) << "shrunk only as far as needed";
    const platform::render::RectI box{640 - 150, 360 - 35, 300, 70};
    EXPECT_EQ(CountPixels(frame, box, Bright), CountPixels(frame, {0, 0, 1280, 720}, Bright)) << "no ink outside";
    // Finding the fitting size may take several renders, so the count is taken afterwards and only
    // its growth over unchanged frames matters.
    const int renders = label.Cache().RenderCount();
    for (int i = 0; i < 2; ++i) {
        kit.Step();
        kit.Frame();
    }
    EXPECT_EQ(label.Cache().RenderCount(), renders) << "a fitted label is not rendered again each frame";

    // The smallest size is still set, so this checks that the size is worked out again from
    // fontSize and not kept from the long text.
    label.text = "Done";
    kit.Step();
    kit.Frame();
    EXPECT_GT(label.Cache().TextSize().height, 30) << "a short text is drawn at the full size again";
}

TEST(UiDraw, LabelsWrapAtTheScaledWidthAndReadColourTags) {
    MediaTestKit kit({1920, 1080});
    platform::Canvas& canvas = kit.AddCanvas();
    GameObject& object = kit.AddRect(canvas.transform(), "Label", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 300}});
    Text& label = object.AddComponent<Text>();
    label.text = "<color=red>Left</color> and <color=#0000ff>right</color> sing in turn";
    label.richText = true;
    label.fontSize = 30;
    kit.Step();
    const DecodedImage frame = kit.Frame();
    EXPECT_LE(label.Cache().TextSize().width, 300);  // 200 units at a scale of 1.5
    // 45 px is the font size on screen (30 * 1.5), so a height above 90 means the text has
    // wrapped.
    EXPECT_GT(label.Cache().TextSize().height, 2 * 45);
    const platform::render::RectI all{0, 0, 1920, 1080};
    // The three counts look for the named colour, the hex colour and the untagged white. The low
    // limits on the other channels keep white ink and its grey edges out of the red and blue
    // counts.
    EXPECT_GT(CountPixels(frame, all, [](Rgba8 p) { return p.r > 150 && p.g < 60 && p.b < 60; }), 30);
    EXPECT_GT(CountPixels(frame, all, [](Rgba8 p) { return p.b > 150 && p.r < 60 && p.g < 60; }), 30);
    EXPECT_GT(CountPixels(frame, all, [](Rgba8 p) { return p.r > 150 && p.g > 150 && p.b > 150; }), 30);
}

TEST(UiDraw, TreeOrderThenCanvasOrderAndUiOverTheWorld) {
    MediaTestKit kit;
    GameObject& cameraObject = kit.engine().CreateObject("Camera");
    cameraObject.AddComponent<platform::Camera>();
    kit.AddSprite("WorldBox", kit.Solid(kWhite, 1000, 600), {0, 0}, 1000);

    // Made first but sorted above the other canvas.
    platform::Canvas& top = kit.AddCanvas("Top", 0, 5);
    kit.AddImage(top.transform(), "TopBox", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-100, 0}, {100, 100}}, kYellow);
    platform::Canvas& bottom = kit.AddCanvas("Bottom", 0, 1);
    // First spans x 490 to 790 and Second 690 to 790, both between y 310 and 410. So x = 760 lies
    // in both, x = 640 in First alone, and the probe at y = 200 is above all the boxes, where the
    // world shows.
    Image& first = kit.AddImage(bottom.transform(), "First", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 100}}, kRed);
    kit.AddImage(first.transform(), "Child", {{0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {}, {100, 100}}, kGreen);
    kit.AddImage(bottom.transform(), "Second", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {100, 100}}, kBlue);
    kit.Step();
    const DecodedImage frame = kit.Frame();
    EXPECT_TRUE(PixelNear(frame, 460, 360, kGreen));   // a child over its parent
    EXPECT_TRUE(PixelNear(frame, 560, 360, kYellow));  // the higher canvas over both
    EXPECT_TRUE(PixelNear(frame, 640, 360, kRed));
    EXPECT_TRUE(PixelNear(frame, 760, 360, kBlue));    // a later sibling over the earlier one
    EXPECT_TRUE(PixelNear(frame, 640, 200, kWhite));   // the world below, even at a high order
}

TEST(UiDraw, ButtonImageTintsWhilePressedAndWhenDisabled) {
    MediaTestKit kit;
    platform::Canvas& canvas = kit.AddCanvas();
    // The image is white so that a tint shows as its own colour: 0.5 reads back as 128.
    Image& image = kit.AddImage(canvas.transform(), "Button", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 100}}, kWhite);
    auto& button = image.gameObject().AddComponent<platform::Button>();
    button.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    button.disabledColor = {1, 0, 0, 1};
    kit.Step();
    EXPECT_TRUE(PixelNear(kit.Frame(), 640, 360, kWhite));
    kit.PointerDown({640, 360});
    kit.Step();
    EXPECT_TRUE(PixelNear(kit.Frame(), 640, 360, {128, 128, 128, 255}));
    kit.PointerUp({640, 360});
    // Release and disabling are handled in the same step, so the red that follows comes from the
    // disabled state with no press left over.
    button.interactable = false;
    kit.Step();
    EXPECT_TRUE(PixelNear(kit.Frame(), 640, 360, kRed));
}

}  // namespace
