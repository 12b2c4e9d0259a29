/*
 * Checks how OrthoCamera turns world units, with y pointing up, into screen pixels, with y
 * pointing down from the top left. The early tests compare computed points, rectangles, flips and
 * pivots with hand-worked values. Later ones pass the camera's draw data to a RenderDevice and
 * look at the pixels, and the last checks border sizes without drawing. The scale behind them all
 * is pixels per unit, the screen height divided by twice the camera size.
 */
#include <gtest/gtest.h>

#include "RenderFixtures.h"
#include "platform/render/OrthoCamera.h"
#include "platform/render/RenderDevice.h"

namespace {

using namespace platform::render;
using namespace render_test;
using platform::Color;
using platform::Vector2;

// The tolerance is absolute and absorbs float rounding; it means a thousandth of a pixel or of a
// world unit, depending on what is compared.
void ExpectNear(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

void ExpectNear(RectF actual, RectF expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.w, expected.w, 1e-3f);
    EXPECT_NEAR(actual.h, expected.h, 1e-3f);
}

TEST(OrthoCamera, SizeFiveOn720PixelsShowsTenUnitsAt72PixelsEach) {
    OrthoCamera camera;  // size 5 on 1280x720
    // Size is half the visible height: 720 / (2 * 5) = 72. The width follows from the aspect
    // ratio, about 17.78 units.
    EXPECT_FLOAT_EQ(camera.PixelsPerUnit(), 72.0f);
    const WorldBounds visible = camera.VisibleBounds();
    EXPECT_FLOAT_EQ(visible.Size().y, 10.0f);
    EXPECT_NEAR(visible.Size().x, 10.0f * 1280 / 720, 1e-4f);
}

TEST(OrthoCamera, WorldAndScreenPointsMapBothWays) {
    struct Case {
        const char* name;
        float size;
        Vector2 position;
        SizeI screen;
        Vector2 world;
        Vector2 screenPoint;
    };
    // The offset from the camera is scaled and added to the screen centre, with y negated. For
    // "moved and offset", x is 640 + (2 - 3) * 72 = 568 and y is 360 - (-1 + 2) * 72 = 288.
    // Halving the size to 2.5 doubles the scale to 144, so one unit right lands on 784.
    const Case cases[] = {
        {"origin at the centre", 5, {0, 0}, {1280, 720}, {0, 0}, {640, 360}},
        {"one unit right and up", 5, {0, 0}, {1280, 720}, {1, 1}, {712, 288}},
        {"top of the view", 5, {0, 0}, {1280, 720}, {0, 5}, {640, 0}},
        {"camera moved", 5, {3, -2}, {1280, 720}, {3, -2}, {640, 360}},
        {"moved and offset", 5, {3, -2}, {1280, 720}, {2, -1}, {568, 288}},
        {"zoomed in", 2.5f, {0, 0}, {1280, 720}, {1, 0}, {784, 360}},
        {"small target", 1, {0, 0}, {200, 100}, {-1, -1}, {50, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrthoCamera camera{c.size, c.position, c.screen};
        ExpectNear(camera.WorldToScreen(c.world), c.screenPoint);
        ExpectNear(camera.ScreenToWorld(c.screenPoint), c.world);
    }
}

TEST(OrthoCamera, QuadsRespectPivotScaleAndMirroring) {
    struct Case {
        const char* name;
        Vector2 size;
        // A fraction of the quad's size, measured from its bottom-left corner.
        Vector2 pivot;
        Vector2 position;
        Vector2 scale;
        Flip flip;
        RectF rect;
        Flip screenFlip;
        // In pixels from the top-left corner of the screen rectangle, y down, so a bottom-left
        // pivot on a 72-pixel-high quad is (0, 72).
        Vector2 screenPivot;
    };
    // One unit is 72 px; a 2x1 unit quad is 144x72 px.
    const Case cases[] = {
        {"centred pivot", {2, 1}, {0.5f, 0.5f}, {0, 0}, {1, 1}, Flip::None, {568, 324, 144, 72}, Flip::None, {72, 36}},
        {"bottom-left pivot", {2, 1}, {0, 0}, {0, 0}, {1, 1}, Flip::None, {640, 288, 144, 72}, Flip::None, {0, 72}},
        {"scaled by half", {2, 1}, {0, 0}, {1, 1}, {0.5f, 0.5f}, Flip::None, {712, 252, 72, 36}, Flip::None, {0, 36}},
        {"negative x scale mirrors about the pivot", {2, 1}, {0, 0}, {0, 0}, {-1, 1}, Flip::None,
         {496, 288, 144, 72}, Flip::Horizontal, {144, 72}},
        {"vertical flip mirrors about the pivot", {2, 1}, {0, 0}, {0, 0}, {1, 1}, Flip::Vertical,
         {640, 360, 144, 72}, Flip::Vertical, {0, 0}},
        {"flip and negative scale cancel", {2, 1}, {0, 0}, {0, 0}, {1, -1}, Flip::Vertical, {640, 288, 144, 72},
         Flip::None, {0, 72}},
        {"negative size mirrors too", {2, -1}, {0.5f, 0}, {0, 0}, {1, 1}, Flip::None, {568, 360, 144, 72},
         Flip::Vertical, {72, 0}},
    };
    // The default camera sits at the world origin, which maps to (640, 360). With x scale -1 and a
    // left pivot the quad extends left from there, so its rectangle starts at 640 - 144 = 496 and
    // the pivot lies on its right edge. Rectangles keep a positive size; mirroring is reported
    // through the flip.
    const OrthoCamera camera;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenQuad quad = camera.QuadToScreen(c.size, c.pivot, c.position, c.scale, c.flip);
        ExpectNear(quad.rect, c.rect);
        EXPECT_EQ(quad.flip, c.screenFlip);
        ExpectNear(quad.pivot, c.screenPivot);
        // The pivot stays where the world position maps, whatever the mirroring.
        ExpectNear(Vector2{quad.rect.x + quad.pivot.x, quad.rect.y + quad.pivot.y}, camera.WorldToScreen(c.position));
        // The world bounds agree with the screen rect.
        const WorldBounds bounds = QuadBounds(
            c.size, c.pivot, c.position,
            {c.scale.x * (HasFlip(c.flip, Flip::Horizontal) ? -1.0f : 1.0f),
             c.scale.y * (HasFlip(c.flip, Flip::Vertical) ? -1.0f : 1.0f)});
        // The top-left screen corner is minimum x with maximum y, because world y points up.
        // QuadBounds is given no flip, so a flip is passed to it as a negated scale.
        ExpectNear(camera.WorldToScreen({bounds.min.x, bounds.max.y}), Vector2{c.rect.x, c.rect.y});
    }
}

TEST(OrthoCamera, WorldRotationTurnsCounterclockwiseAboutThePivot) {
    RenderDevice device{SizeI{160, 160}};
    device.Clear(Color::Black());
    Sprite sprite;
    sprite.texture = device.CreateTexture(QuadrantImage(16), TextureFilter::Nearest);
    // The sprite is one unit square. Unrotated, it would cover x 80 to 95 and y 64 to 79, up and
    // right of the pivot at (80, 80).
    sprite.pivot = {0, 0};
    sprite.pixelsPerUnit = 16;
    const OrthoCamera camera{5, {0, 0}, {160, 160}};  // 16 px per unit, world origin at (80, 80)
    device.DrawQuad(camera.SpriteDraw(sprite, {0, 0}, {1, 1}, Color::White(), Flip::None, 90));
    const DecodedImage frame = device.ReadPixels();
    // Turned a quarter to the left about its bottom-left corner: it now lies left of the pivot,
    // its former top edge on the left.
    EXPECT_TRUE(PixelNear(frame, 68, 68, kGreen, 0));
    EXPECT_TRUE(PixelNear(frame, 76, 68, kWhite, 0));
    EXPECT_TRUE(PixelNear(frame, 68, 76, kRed, 0));
    EXPECT_TRUE(PixelNear(frame, 76, 76, kBlue, 0));
    // This spot is inside the unrotated sprite, so black proves that it was turned away and not
    // drawn twice.
    EXPECT_TRUE(PixelNear(frame, 88, 72, kBlack, 0));
}

TEST(OrthoCamera, SpriteDrawnThroughTheCameraLandsOnItsPixels) {
    RenderDevice device{SizeI{200, 100}};
    device.Clear(Color::Black());
    Sprite sprite;
    sprite.texture = device.CreateTexture(DecodedImage(20, 10, kGreen));
    sprite.pivot = {0, 0};
    sprite.pixelsPerUnit = 10;  // 2x1 units
    // Size 5 on 100 px: 10 px per unit, so the sprite is 20x10 px; (1, 1) is 10 px right, 10 px up
    // of the centre, the sprite's bottom-left corner.
    const OrthoCamera camera{5, {0, 0}, {200, 100}};
    EXPECT_EQ(sprite.WorldSize(), (Vector2{2, 1}));
    device.DrawQuad(camera.SpriteDraw(sprite, {1, 1}));
    const DecodedImage frame = device.ReadPixels();
    // The centre is (100, 50), so (1, 1) maps to (110, 40). The sprite covers x 110 to 129 and y
    // 30 to 39; these two samples are opposite corners, and the four below lie one pixel outside
    // each side.
    EXPECT_TRUE(PixelNear(frame, 110, 30, kGreen, 0));
    EXPECT_TRUE(PixelNear(frame, 129, 39, kGreen, 0));
    EXPECT_TRUE(PixelNear(frame, 109, 35, kBlack, 0));
    EXPECT_TRUE(PixelNear(frame, 130, 35, kBlack, 0));
    EXPECT_TRUE(PixelNear(frame, 115, 40, kBlack, 0));
    EXPECT_TRUE(PixelNear(frame, 115, 29, kBlack, 0));
}

TEST(OrthoCamera, SlicedSpriteBordersFollowPixelsPerUnitAndScale) {
    Sprite sprite;
    sprite.pixelsPerUnit = 100;
    sprite.borders = {10, 20, 30, 40};
    const OrthoCamera camera;  // 72 px per unit
    const SlicedDraw sliced = camera.SlicedSpriteDraw(sprite, {2, 3}, {0, 0}, {0.5f, -2});
    // Source borders stay in texture pixels, untouched by camera or scale.
    EXPECT_EQ(sliced.sourceBorders, sprite.borders);
    // Ten texture pixels at 100 per unit are 0.1 units, or 7.2 screen pixels, and the x scale of
    // 0.5 makes that 3.6.
    EXPECT_NEAR(sliced.destBorders.left, 10 * 0.72f * 0.5f, 1e-4f);
    // The y scale is -2, but borders use its magnitude and stay positive: 20 * 0.72 * 2 = 28.8.
    // The sign appears only as the vertical flip.
    EXPECT_NEAR(sliced.destBorders.bottom, 20 * 0.72f * 2, 1e-4f);
    EXPECT_NEAR(sliced.destBorders.top, 40 * 0.72f * 2, 1e-4f);
    // Width is 2 * 0.5 * 72 = 72 and height 3 * 2 * 72 = 432.
    ExpectNear(Vector2{sliced.quad.dest.w, sliced.quad.dest.h}, Vector2{72, 432});
    EXPECT_EQ(sliced.quad.flip, Flip::Vertical);
}

}  // namespace
