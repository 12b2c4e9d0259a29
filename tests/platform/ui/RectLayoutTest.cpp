// Where UI rectangles land on screen: the canvas scaler at several window sizes, anchors in the
// corners and stretched, scaled and mirrored parents, nested canvases, moving by screen point.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/media/MediaTestKit.h"

namespace {

using namespace media_test;
using platform::RectTransform;
using platform::render::RectF;
using platform::render::SizeI;

::testing::AssertionResult RectNear(RectF actual, RectF expected, float tolerance = 0.01f) {
    // The tolerance is inclusive and applies to each of the four numbers. A NaN fails the
    // comparison, so a broken rect cannot pass as near.
    const auto near = [&](float a, float b) { return std::abs(a - b) <= tolerance; };
    if (near(actual.x, expected.x) && near(actual.y, expected.y) && near(actual.w, expected.w) &&
        near(actual.h, expected.h))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rect {" << actual.x << ", " << actual.y << ", " << actual.w << ", "
                                         << actual.h << "}, expected {" << expected.x << ", " << expected.y << ", "
                                         << expected.w << ", " << expected.h << "}";
}

::testing::AssertionResult PointNear(Vector2 actual, Vector2 expected, float tolerance = 0.01f) {
    // Checked per axis, not as a distance: at 0.01 a point may be off by 0.01 in x and in y at
    // once.
    if (std::abs(actual.x - expected.x) <= tolerance && std::abs(actual.y - expected.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "point (" << actual.x << ", " << actual.y << "), expected ("
                                         << expected.x << ", " << expected.y << ")";
}

// The scaler against the 1280x720 reference: the scale factor blends the width and height
// ratios in log space.
struct ScalerCase {
    const char* name;
    SizeI screen;
    // 0 takes the width ratio, 1 the height ratio, and values between blend the two.
    float match;
    // At 1024x768 the ratios are 0.8 and 1.0667. Halfway in log space is their geometric mean, the
    // square root of 0.8533, about 0.924.
    float scale;
};
// At 1920x1080 both ratios are 1.5, so match makes no difference there; the 4:3 sizes are what
// tell the two ends apart.
const ScalerCase kScalerCases[] = {
    {"reference size", {1280, 720}, 0.0f, 1.0f},
    {"1080p by width", {1920, 1080}, 0.0f, 1.5f},
    {"1080p by height", {1920, 1080}, 1.0f, 1.5f},
    {"4:3 by width", {1024, 768}, 0.0f, 0.8f},
    {"4:3 by height", {1024, 768}, 1.0f, 768.0f / 720.0f},
    {"4:3 halfway", {1024, 768}, 0.5f, std::sqrt(0.8f * 768.0f / 720.0f)},
    {"tall phone by height", {720, 1280}, 1.0f, 1280.0f / 720.0f},
};

TEST(RectLayout, CornersAndCentreUnderTheCanvasScaler) {
    for (const ScalerCase& c : kScalerCases) {
        SCOPED_TRACE(c.name);
        MediaTestKit kit(c.screen);
        platform::Canvas& canvas = kit.AddCanvas("Canvas", c.match);
        EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-4f);
        Transform& root = canvas.transform();
        // Each corner holds a 100x50 panel by its own corner, 20 units in and 10 units down.
        struct Corner {
            const char* name;
            Vector2 anchor;
            Vector2 position;
            Rgba8 colour;
        };
        // Positions are in canvas units with y up, so "down from the top" is negative. The order
        // must match the expected rects below, which are paired by index.
        const Corner corners[] = {
            {"TopLeft", {0, 1}, {20, -10}, kRed},
            {"TopRight", {1, 1}, {-20, -10}, kGreen},
            {"BottomLeft", {0, 0}, {20, 10}, kBlue},
            {"BottomRight", {1, 0}, {-20, 10}, kYellow},
            {"Centre", {0.5f, 0.5f}, {0, 0}, kWhite},
        };
        for (const Corner& corner : corners) {
            // The same point serves as both anchors and as the pivot, so the position is the gap
            // between matching corners and the size is the full size.
            kit.AddImage(root, corner.name, {corner.anchor, corner.anchor, corner.anchor, corner.position, {100, 50}},
                         corner.colour);
        }
        kit.Step();
        // Expected rects are in screen pixels with y down. For 1024x768 by width, k is 0.8 and the
        // top-right panel is {1024 - 96, 8, 80, 40}: 96 is the 20 unit inset plus the 100 unit
        // width, scaled.
        const float k = c.scale, w = static_cast<float>(c.screen.width), h = static_cast<float>(c.screen.height);
        const RectF expected[] = {
            {20 * k, 10 * k, 100 * k, 50 * k},
            {w - 120 * k, 10 * k, 100 * k, 50 * k},
            {20 * k, h - 60 * k, 100 * k, 50 * k},
            {w - 120 * k, h - 60 * k, 100 * k, 50 * k},
            {w / 2 - 50 * k, h / 2 - 25 * k, 100 * k, 50 * k},
        };
        const DecodedImage frame = kit.Frame();
        for (std::size_t i = 0; i < std::size(corners); ++i) {
            SCOPED_TRACE(corners[i].name);
            const auto* rect = kit.engine().FindObject(corners[i].name)->GetComponent<RectTransform>();
            EXPECT_TRUE(RectNear(rect->ScreenRect(), expected[i], 0.01f));
            const RectF e = expected[i];
            EXPECT_TRUE(PixelNear(frame, static_cast<int>(e.x + e.w / 2), static_cast<int>(e.y + e.h / 2),
                                  corners[i].colour));
            // Two pixels inside the corner and, below, two pixels outside the left edge. The gap
            // keeps the samples off edges that fall on fractions of a pixel, as at scale 1.0667.
            EXPECT_TRUE(PixelNear(frame, static_cast<int>(e.x + 2), static_cast<int>(e.y + 2), corners[i].colour));
            EXPECT_TRUE(PixelNear(frame, static_cast<int>(e.x - 2), static_cast<int>(e.y + e.h / 2), kBlack));
        }
    }
}

TEST(RectLayout, StretchedAnchorsFollowTheParent) {
    struct Case {
        const char* name;
        RectPlace place;
        RectF expected;  // at 1920x1080 (scale 1.5); the canvas is 1280x720 units
    };
    // Between spread anchors the last pair is added to the anchors' span. Full stretch: 1280 - 40
    // = 1240 units, or 1860 px. Left column: 720 - 100 = 620 units high, or 930 px, centred, which
    // leaves 75 px above it.
    const Case cases[] = {
        {"full stretch with margins", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}}, {30, 15, 1860, 1050}},
        {"top bar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}}, {0, 0, 1920, 120}},
        {"left column, inset and offset", {{0, 0}, {0, 1}, {0, 0.5f}, {10, 0}, {200, -100}}, {15, 75, 300, 930}},
        // Anchors span x 320..960; the rect is offset (10, 20) and 100 units shorter than the span.
        {"middle half, moved", {{0.25f, 0}, {0.75f, 1}, {0.5f, 0.5f}, {10, 20}, {0, -100}}, {495, 45, 960, 930}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediaTestKit kit({1920, 1080});
        platform::Canvas& canvas = kit.AddCanvas();
        GameObject& object = kit.AddRect(canvas.transform(), "Stretched", c.place);
        const auto& rect = *object.GetComponent<RectTransform>();
        // Read straight after the object is added, without a Step in between, so the layout must
        // be worked out on demand.
        EXPECT_TRUE(RectNear(rect.ScreenRect(), c.expected));
        // Size() is in canvas units, before the scaler: 1860 px is 1240 units.
        EXPECT_TRUE(PointNear(rect.Size(), {c.expected.w / 1.5f, c.expected.h / 1.5f}));
    }
}

TEST(RectLayout, ChildOfAStretchedParentAndSetSize) {
    MediaTestKit kit;
    platform::Canvas& canvas = kit.AddCanvas();
    GameObject& panel = kit.AddRect(canvas.transform(), "Panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-200, -100}});
    // Pinned to the panel's top-right corner: the panel spans 100..1180 by 50..670 (y up).
    GameObject& badge = kit.AddRect(panel.transform, "Badge", {{1, 1}, {1, 1}, {1, 1}, {-5, -5}, {40, 30}});
    auto& badgeRect = *badge.GetComponent<RectTransform>();
    // The badge's top-right corner is 5 units in from (1180, 670), at (1175, 665). Its left edge
    // is 1175 - 40 = 1135, and its top on screen is 720 - 665 = 55.
    EXPECT_TRUE(RectNear(badgeRect.ScreenRect(), {1135, 55, 40, 30}));

    // A size asked for under stretched anchors becomes the difference to the anchors' span.
    GameObject& bar = kit.AddRect(panel.transform, "Bar", {{0.25f, 0}, {0.75f, 1}, {0.5f, 0.5f}, {}, {}});
    auto& barRect = *bar.GetComponent<RectTransform>();
    // The anchors span half of the panel's 1080 units and its full 620, so this size is stored as
    // (-340, -520).
    barRect.SetSize({200, 100});
    EXPECT_TRUE(PointNear(barRect.Size(), {200, 100}));
    EXPECT_TRUE(PointNear(barRect.sizeDelta, {200 - 540, 100 - 620}));
}

TEST(RectLayout, ScalesApplyAroundEachPivotUpTheChain) {
    struct Case {
        const char* name;
        Vector2 parentScale;
        Vector2 childScale;
        Vector2 childPivot;
        RectF expected;
    };
    // The parent is 400x200 at the canvas centre (440..840 by 260..460, y up); the child is
    // 50x50 held by its top-left corner at the parent's top-left corner.
    const Case cases[] = {
        {"unscaled", {1, 1}, {1, 1}, {0, 1}, {440, 260, 50, 50}},
        {"parent doubled", {2, 2}, {1, 1}, {0, 1}, {240, 160, 100, 100}},
        {"child doubled about its corner", {1, 1}, {2, 2}, {0, 1}, {440, 260, 100, 100}},
        {"both doubled", {2, 2}, {2, 2}, {0, 1}, {240, 160, 200, 200}},
        {"parent mirrored", {-1, 1}, {1, 1}, {0, 1}, {790, 260, 50, 50}},
        {"child mirrored about its left edge", {1, 1}, {-1, 1}, {0, 1}, {390, 260, 50, 50}},
        // A health icon: mirrored and enlarged about its centre.
        {"icon mirrored at 1.25", {1, 1}, {-1.25f, 1.25f}, {0.5f, 0.5f}, {433.75f, 253.75f, 62.5f, 62.5f}},
        {"flipped upside down", {1, -1}, {1, 1}, {0, 1}, {440, 410, 50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediaTestKit kit;
        platform::Canvas& canvas = kit.AddCanvas();
        GameObject& parent = kit.AddRect(canvas.transform(), "Parent", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 200}});
        // Scales the parent about its own centre pivot. Doubled, it covers 240..1040 by 160..560,
        // so the child's corner moves to (240, 160).
        parent.transform.localScale = {c.parentScale.x, c.parentScale.y, 1};
        // Placed so that its pivot sits where a top-left-pivoted child's corner would.
        const Vector2 offset{50 * c.childPivot.x, -50 * (1 - c.childPivot.y)};
        // For the centre pivot the offset is (25, -25), which puts the pivot at (465, 285) on
        // screen. At 1.25 the child is 62.5 wide, and 465 - 31.25 gives the expected left edge
        // 433.75.
        GameObject& child = kit.AddRect(parent.transform, "Child", {{0, 1}, {0, 1}, c.childPivot, offset, {50, 50}});
        child.transform.localScale = {c.childScale.x, c.childScale.y, 1};
        // Mirrored rects still come out with a positive width and height. With the parent
        // mirrored, the child goes from 440..490 to 790..840 and is reported from its left edge,
        // 790.
        EXPECT_TRUE(RectNear(child.GetComponent<RectTransform>()->ScreenRect(), c.expected));
    }
}

TEST(RectLayout, MirroredImageShowsItsPictureMirrored) {
    MediaTestKit kit;
    platform::Canvas& canvas = kit.AddCanvas();
    platform::Image& icon = kit.AddImage(canvas.transform(), "Icon", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {100, 100}},
                                         kWhite, kit.SpriteOf(QuadrantImage(100)));
    // Only x is negative, so left and right swap while top and bottom stay.
    icon.transform().localScale = {-1.25f, 1.25f, 1};
    kit.Step();
    const DecodedImage frame = kit.Frame();
    // 125 px square around the centre: 577.5..702.5 by 297.5..422.5.
    EXPECT_TRUE(PixelNear(frame, 590, 310, kGreen));
    // Red is at the top right here, so it belongs at the top left of the picture itself. Sampling
    // all four quadrants tells a mirror image from a rotated one.
    EXPECT_TRUE(PixelNear(frame, 690, 310, kRed));
    EXPECT_TRUE(PixelNear(frame, 590, 410, kWhite));
    EXPECT_TRUE(PixelNear(frame, 690, 410, kBlue));
    // This sample and the next lie 3.5 px beyond the left and right edges, which shows that the
    // mirrored image has grown evenly about its centre.
    EXPECT_TRUE(PixelNear(frame, 574, 360, kBlack));
    EXPECT_TRUE(PixelNear(frame, 706, 360, kBlack));
}

TEST(RectLayout, PivotStaysPutWhenItsOwnScaleMirrorsTheRect) {
    MediaTestKit kit;
    platform::Canvas& canvas = kit.AddCanvas();
    GameObject& object = kit.AddRect(canvas.transform(), "Arrow", {{0, 0}, {0, 0}, {0, 0.5f}, {300, 200}, {80, 40}});
    auto& rect = *object.GetComponent<RectTransform>();
    const Vector2 before = rect.ScreenPivot();
    // The pivot is the middle of the left edge, at (300, 200) with y up, hence 720 - 200 = 520.
    EXPECT_TRUE(PointNear(before, {300, 520}));
    object.transform.localScale = {-1, 1, 1};
    EXPECT_TRUE(PointNear(rect.ScreenPivot(), before));
    // The 80 units that ran right from the pivot, 300..380, now run left, 220..300, and the
    // reported width stays positive.
    EXPECT_TRUE(RectNear(rect.ScreenRect(), {220, 500, 80, 40}));
}

TEST(RectLayout, SetScreenPositionPutsThePivotOnThePoint) {
    struct Case {
        const char* name;
        SizeI screen;
        Vector2 parentScale;
        Vector2 ownScale;
    };
    const Case cases[] = {
        {"reference size", {1280, 720}, {1, 1}, {1, 1}},
        {"scaled canvas", {1920, 1080}, {1, 1}, {1, 1}},
        {"scaled parent", {1280, 720}, {2, 0.5f}, {1, 1}},
        {"mirrored parent under a scaled canvas", {1024, 768}, {-1.25f, 1.25f}, {1, 1}},
        {"mirrored self", {1280, 720}, {1, 1}, {-1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediaTestKit kit(c.screen);
        platform::Canvas& canvas = kit.AddCanvas();
        // Off-centre anchors and an extra offset keep the parent's origin from coinciding with the
        // canvas's, so leaving out either one would show.
        GameObject& parent = kit.AddRect(canvas.transform(), "Parent", {{0.3f, 0.6f}, {0.3f, 0.6f}, {0.5f, 0.5f}, {15, -5}, {300, 300}});
        // The two axes have to be undone separately: under {2, 0.5} at canvas scale 1, moving 100
        // px across takes 50 parent units and 100 px down takes 200.
        parent.transform.localScale = {c.parentScale.x, c.parentScale.y, 1};
        // A pivot that is neither a corner nor the centre, so that placing some other point of the
        // rect on the target would fail.
        GameObject& handle = kit.AddRect(parent.transform, "Handle", {{0, 0}, {0, 0}, {0.2f, 0.7f}, {40, 30}, {60, 60}});
        handle.transform.localScale = {c.ownScale.x, c.ownScale.y, 1};
        auto& rect = *handle.GetComponent<RectTransform>();
        // The targets are set one after another on the same rect, so the result must not depend on
        // where the rect was before.
        for (Vector2 target : {Vector2{500, 300}, Vector2{12.5f, 700}, Vector2{900, 40}}) {
            rect.SetScreenPosition(target);
            EXPECT_TRUE(PointNear(rect.ScreenPivot(), target, 0.05f));
        }
    }
}

TEST(RectLayout, NestedCanvasIsLaidOutInItsParentWithTheRootScale) {
    MediaTestKit kit({1920, 1080});
    platform::Canvas& root = kit.AddCanvas("Root");
    // The inner canvas's own scaler settings must not matter: only the root's scaler scales.
    GameObject& inner = kit.AddRect(root.transform(), "Inner", {{0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}});
    auto& innerCanvas = inner.AddComponent<platform::Canvas>();
    // Were this used, the factor would be 1920 / 640 = 3 instead of the root's 1.5.
    innerCanvas.referenceResolution = {640, 360};
    platform::Image& box = kit.AddImage(inner.transform, "Box", {{0, 0}, {0, 0}, {0, 0}, {}, {100, 100}}, kGreen);

    EXPECT_NEAR(innerCanvas.ScaleFactor(), 1.5f, 1e-5f);
    EXPECT_TRUE(RectNear(inner.GetComponent<RectTransform>()->ScreenRect(), {960, 0, 960, 1080}));
    // 100 units at 1.5 are 150 px, and the box stands on the bottom edge, so its top is at 1080 -
    // 150 = 930.
    EXPECT_TRUE(RectNear(box.Rect()->ScreenRect(), {960, 930, 150, 150}));
    kit.Step();
    const DecodedImage frame = kit.Frame();
    EXPECT_TRUE(PixelNear(frame, 1030, 1000, kGreen));
    // An exact count works because the box's edges fall on whole pixels. It also shows that
    // nothing green was drawn outside the box.
    EXPECT_EQ(CountPixels(frame, {0, 0, 1920, 1080}, [](Rgba8 p) { return p == kGreen; }), 150 * 150);
}

}  // namespace
