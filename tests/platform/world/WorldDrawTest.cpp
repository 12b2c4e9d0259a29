// The world as the cameras show it, read back from offscreen frames: camera size and position,
// culling layers, sorting order, flips, sliced sprites and masks.
#include <gtest/gtest.h>

#include "platform/media/MediaTestKit.h"
#include "platform/render/DrawList.h"
#include "platform/world/Camera.h"
#include "platform/world/WorldDraw.h"

namespace {

using namespace media_test;
using platform::Camera;
using platform::SpriteDrawMode;
using platform::SpriteRenderer;
using platform::render::RectI;

Camera& AddCamera(MediaTestKit& kit, float size, Vector2 position, float depth = 0, std::uint32_t mask = 0xFFFFFFFFu) {
    GameObject& object = kit.engine().CreateObject("Camera");
    object.transform.localPosition = {position.x, position.y, -10};
    auto& camera = object.AddComponent<Camera>();
    camera.orthographicSize = size;
    camera.depth = depth;
    camera.cullingMask = mask;
    return camera;
}

// Expects `colour` just inside each edge of `rect` and not just outside it.
void ExpectFilledRect(const DecodedImage& frame, RectI rect, Rgba8 colour) {
    const int right = rect.x + rect.w - 1, bottom = rect.y + rect.h - 1;
    const int midX = rect.x + rect.w / 2, midY = rect.y + rect.h / 2;
    for (auto [x, y] : {std::pair{rect.x + 1, midY}, {right - 1, midY}, {midX, rect.y + 1}, {midX, bottom - 1}})
        EXPECT_TRUE(PixelNear(frame, x, y, colour)) << "inside";
    for (auto [x, y] : {std::pair{rect.x - 2, midY}, {right + 2, midY}, {midX, rect.y - 2}, {midX, bottom + 2}})
        EXPECT_FALSE(PixelNear(frame, x, y, colour)) << "outside at (" << x << ", " << y << ")";
}

TEST(WorldDraw, CameraSizeAndPositionPlaceSpritesInPixels) {
    struct Case {
        const char* name;
        platform::render::SizeI screen;
        float cameraSize;
        Vector2 cameraPosition;
        Vector2 spritePosition;
        RectI expected;  // a 1x1-unit sprite (100 px at 100 px per unit)
    };
    const Case cases[] = {
        // Size 5 on 720 rows: 72 px per unit, the world origin at the screen's centre.
        {"size 5 at the origin", {1280, 720}, 5, {0, 0}, {0, 0}, {604, 324, 72, 72}},
        {"sprite two units right, one up", {1280, 720}, 5, {0, 0}, {2, 1}, {748, 252, 72, 72}},
        {"camera moved right shows the sprite left", {1280, 720}, 5, {2, 0}, {0, 0}, {460, 324, 72, 72}},
        {"zoomed in: size 2.5 is 144 px per unit", {1280, 720}, 2.5f, {0, 0}, {1, 0}, {712, 288, 144, 144}},
        {"a 4:3 screen keeps the height", {1024, 768}, 4, {0, 0}, {0, 0}, {464, 336, 96, 96}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediaTestKit kit(c.screen);
        AddCamera(kit, c.cameraSize, c.cameraPosition);
        kit.AddSprite("Box", kit.Solid(kRed), c.spritePosition);
        kit.Step();
        ExpectFilledRect(kit.Frame(), c.expected, kRed);
    }
}

TEST(WorldDraw, EachCameraShowsOnlyItsLayersInDepthOrder) {
    MediaTestKit kit;
    // The back camera sees layer 0 around the origin; the front one sees layer 5 and looks at a
    // point ten units away, so each sprite can only show through its own camera.
    Camera& back = AddCamera(kit, 5, {0, 0}, 0, Camera::LayerBit(0));
    back.clearBackground = true;
    back.backgroundColor = {0, 0, 0.5f, 1};
    AddCamera(kit, 5, {10, 0}, 1, Camera::LayerBit(5));
    kit.AddSprite("World", kit.Solid(kRed), {0, 0}, 0, 0);
    kit.AddSprite("Overlay", kit.Solid(kGreen), {11, 0}, 0, 5);
    kit.AddSprite("OverlayAtOrigin", kit.Solid(kYellow), {0, 0}, 0, 5);
    kit.Step();
    const DecodedImage frame = kit.Frame();

    EXPECT_TRUE(PixelNear(frame, 640, 360, kRed));              // layer 0 through the back camera
    EXPECT_TRUE(PixelNear(frame, 640 + 72, 360, kGreen));       // layer 5 through the front camera
    EXPECT_TRUE(PixelNear(frame, 100, 100, {0, 0, 128, 255}));  // the back camera's clear colour
    EXPECT_EQ(CountPixels(frame, {0, 0, 1280, 720}, [](Rgba8 p) { return p == kYellow; }), 0)
        << "layer 5 at the origin is outside the front camera's view and hidden from the back one";

    // The front camera draws after the back one, over it.
    kit.AddSprite("OverlayOverWorld", kit.Solid(kBlue), {10, 0}, -100, 5);
    kit.Step();
    EXPECT_TRUE(PixelNear(kit.Frame(), 640, 360, kBlue));
}

TEST(WorldDraw, HigherSortingOrderDrawsOnTopThenLaterCreated) {
    struct Case {
        const char* name;
        int orders[3];  // red, green, blue, created in that order at the same spot
        Rgba8 top;
    };
    const Case cases[] = {
        {"highest order wins", {2, -1, 0}, kRed},
        {"negative orders go below zero", {-5, -3, -4}, kGreen},
        {"ties go to the later created", {1, 1, 1}, kBlue},
        {"tie on top between the last two", {0, 3, 3}, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediaTestKit kit;
        AddCamera(kit, 5, {0, 0});
        kit.AddSprite("Red", kit.Solid(kRed), {0, 0}, c.orders[0]);
        kit.AddSprite("Green", kit.Solid(kGreen), {0, 0}, c.orders[1]);
        kit.AddSprite("Blue", kit.Solid(kBlue), {0, 0}, c.orders[2]);
        kit.Step();
        EXPECT_TRUE(PixelNear(kit.Frame(), 640, 360, c.top));
    }
}

TEST(WorldDraw, FlipsAndNegativeScalesMirrorTheSprite) {
    struct Case {
        const char* name;
        bool flipX, flipY;
        Vector2 scale;
        Rgba8 topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {"as drawn", false, false, {1, 1}, kRed, kGreen, kBlue, kWhite},
        {"flip x", true, false, {1, 1}, kGreen, kRed, kWhite, kBlue},
        {"flip y", false, true, {1, 1}, kBlue, kWhite, kRed, kGreen},
        {"both", true, true, {1, 1}, kWhite, kBlue, kGreen, kRed},
        {"negative x scale", false, false, {-1, 1}, kGreen, kRed, kWhite, kBlue},
        {"flip x undoes a negative x scale", true, false, {-1, 1}, kRed, kGreen, kBlue, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediaTestKit kit;
        AddCamera(kit, 5, {0, 0});
        SpriteRenderer& sprite = kit.AddSprite("Quadrants", kit.SpriteOf(QuadrantImage(100)), {0, 0});
        sprite.flipX = c.flipX;
        sprite.flipY = c.flipY;
        sprite.transform().localScale = {c.scale.x, c.scale.y, 1};
        kit.Step();
        const DecodedImage frame = kit.Frame();
        // The 72 px square spans 604..675 by 324..395; sample 10 px in from each corner.
        EXPECT_TRUE(PixelNear(frame, 614, 334, c.topLeft));
        EXPECT_TRUE(PixelNear(frame, 665, 334, c.topRight));
        EXPECT_TRUE(PixelNear(frame, 614, 385, c.bottomLeft));
        EXPECT_TRUE(PixelNear(frame, 665, 385, c.bottomRight));
    }
}

TEST(WorldDraw, FlipMirrorsAboutThePivot) {
    MediaTestKit kit;
    AddCamera(kit, 5, {0, 0});
    // Pivot at the left edge: flipping swings the sprite to the left of its position.
    SpriteRenderer& sprite = kit.AddSprite("Edge", kit.Solid(kRed, 100, 100, {0, 0.5f}), {0, 0});
    kit.Step();
    ExpectFilledRect(kit.Frame(), {640, 324, 72, 72}, kRed);
    sprite.flipX = true;
    kit.Step();
    ExpectFilledRect(kit.Frame(), {568, 324, 72, 72}, kRed);
}

TEST(WorldDraw, SlicedSpriteKeepsItsBordersAndStretchesTheMiddle) {
    // A 30x30 picture: a 10 px yellow frame around a blue middle.
    DecodedImage picture(30, 30, kYellow);
    picture.FillRect(10, 10, 10, 10, kBlue);
    struct Case {
        const char* name;
        Vector2 scale;
        RectI expected;
        int border;  // expected border width on screen in pixels
    };
    const Case cases[] = {
        // 4 x 1 units at 72 px per unit; the 10 px border is 7.2 px on screen.
        {"unscaled", {1, 1}, {496, 324, 288, 72}, 7},
        // Twice the scale doubles the size and the borders.
        {"scaled twice", {2, 2}, {352, 288, 576, 144}, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediaTestKit kit;
        AddCamera(kit, 5, {0, 0});
        SpriteRenderer& sprite = kit.AddSprite("Panel", kit.SpriteOf(picture, {10, 10, 10, 10}), {0, 0});
        sprite.drawMode = SpriteDrawMode::Sliced;
        sprite.size = {4, 1};
        sprite.transform().localScale = {c.scale.x, c.scale.y, 1};
        kit.Step();
        const DecodedImage frame = kit.Frame();
        const RectI r = c.expected;
        const int midY = r.y + r.h / 2;
        EXPECT_TRUE(PixelNear(frame, r.x + 1, midY, kYellow));
        EXPECT_TRUE(PixelNear(frame, r.x + c.border - 2, midY, kYellow));
        EXPECT_TRUE(PixelNear(frame, r.x + c.border + 2, midY, kBlue));
        EXPECT_TRUE(PixelNear(frame, r.x + r.w / 2, midY, kBlue));
        EXPECT_TRUE(PixelNear(frame, r.x + r.w - c.border + 1, midY, kYellow));
        EXPECT_TRUE(PixelNear(frame, r.x + r.w / 2, r.y + 1, kYellow));
        EXPECT_TRUE(PixelNear(frame, r.x + r.w / 2, r.y + r.h - 2, kYellow));
        EXPECT_TRUE(PixelNear(frame, r.x - 2, midY, kBlack));
        EXPECT_TRUE(PixelNear(frame, r.x + r.w + 1, midY, kBlack));
    }
}

TEST(WorldDraw, MaskClipsOnlyTheSpritesInsideItsRange) {
    MediaTestKit kit;
    AddCamera(kit, 5, {0, 0});
    GameObject& maskObject = kit.engine().CreateObject("Mask");
    auto& mask = maskObject.AddComponent<platform::SpriteMask>();
    mask.sprite = kit.Solid(kWhite, 100, 200);  // 1 x 2 units around the origin: 604..676 by 288..432
    mask.backSortingOrder = 0;
    mask.frontSortingOrder = 10;
    SpriteRenderer& inside = kit.AddSprite("Masked", kit.Solid(kRed, 300, 50), {0, 0.5f}, 5);
    inside.visibleInsideMask = true;
    SpriteRenderer& outOfRange = kit.AddSprite("OutOfRange", kit.Solid(kGreen, 300, 50), {0, -0.5f}, 20);
    outOfRange.visibleInsideMask = true;
    kit.AddSprite("Unmasked", kit.Solid(kBlue, 300, 50), {0, 2.5f}, 5);
    kit.Step();
    const DecodedImage frame = kit.Frame();
    // The red bar is cut to the mask's columns; the green one, above the mask's range, and the
    // blue one, not asking for the mask, are whole.
    EXPECT_TRUE(PixelNear(frame, 640, 324, kRed));
    EXPECT_TRUE(PixelNear(frame, 600, 324, kBlack));
    EXPECT_TRUE(PixelNear(frame, 680, 324, kBlack));
    EXPECT_TRUE(PixelNear(frame, 600, 396, kGreen));
    EXPECT_TRUE(PixelNear(frame, 680, 396, kGreen));
    EXPECT_TRUE(PixelNear(frame, 560, 180, kBlue));
}

TEST(WorldDraw, OnlyVisibleSpritesReachTheDrawList) {
    MediaTestKit kit;
    AddCamera(kit, 5, {0, 0});
    kit.AddSprite("Seen", kit.Solid(kRed), {0, 0});
    kit.AddSprite("FarRight", kit.Solid(kRed), {20, 0});
    kit.AddSprite("JustInside", kit.Solid(kRed), {9.3f, 0});  // the view ends at x = 8.89
    SpriteRenderer& clear = kit.AddSprite("Transparent", kit.Solid(kRed), {0, 0});
    clear.SetColor({1, 1, 1, 0});
    SpriteRenderer& hidden = kit.AddSprite("Hidden", kit.Solid(kRed), {0, 0});
    hidden.gameObject().SetActive(false);
    kit.AddSprite("NoSprite", nullptr, {0, 0});
    platform::render::DrawList list;
    const int next = platform::AddWorldToDrawList(list, {1280, 720}, 3);
    EXPECT_EQ(next, 4);
    EXPECT_EQ(list.Size(), 2u);
}

}  // namespace
