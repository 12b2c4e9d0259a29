/*
 * Checks text from layout to screen by looking at pixels rather than at glyph data. Some tests
 * compose a request straight into an image and compare sizes or colours; others pass it through a
 * TextCache, draw the placed quad on a cleared device and read the frame back. Exact glyph shapes
 * are not compared with stored pictures: expectations come from font metrics, from a second
 * composed image or from counts of lit pixels. The last tests cover the font cache and the
 * fallback face for letters the main face lacks.
 */
#include <gtest/gtest.h>

#include <string>

#include "RenderFixtures.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/TextCache.h"
#include "platform/render/TextRenderer.h"

namespace {

using namespace platform::render;
using namespace render_test;
using platform::Color;

// The box around the pixels that differ from the background.
struct Lit {
    int count = 0;
    // The bounds start inside out, so the first lit pixel sets all four. With a count of 0 they
    // describe no box, so check the count before using them.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};

// The area is clamped to the image, so callers may pass one that overhangs an edge. The comparison
// with the background is exact: a faint antialiased edge pixel counts as lit too.
Lit LitPixels(const DecodedImage& image, RectI area, Rgba8 background) {
    Lit lit;
    for (int y = std::max(0, area.y); y < std::min(image.height, area.y + area.h); ++y) {
        for (int x = std::max(0, area.x); x < std::min(image.width, area.x + area.w); ++x) {
            if (!(image.At(x, y) == background)) {
                ++lit.count;
                lit.minX = std::min(lit.minX, x);
                lit.minY = std::min(lit.minY, y);
                lit.maxX = std::max(lit.maxX, x);
                lit.maxY = std::max(lit.maxY, y);
            }
        }
    }
    return lit;
}

class TextTest : public ::testing::Test {
protected:
    // The order of these members matters: the renderer is built from the device and the font
    // cache, so both must be declared before it, and they are destroyed after it.
    RenderDevice device{SizeI{400, 200}};
    FontCache fonts;
    TextRenderer renderer{device, fonts};

    DecodedImage Compose(TextRequest request) {
        DecodedImage image;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so
        // cannot be used in a function that returns one.
        EXPECT_TRUE(renderer.Compose(request, image));
        return image;
    }

    // Draws one label into `box` on black and returns the frame.
    DecodedImage DrawLabel(const TextRequest& request, RectF box) {
        // The cache is local, so the quad is drawn and the pixels are read back before it goes out
        // of scope.
        TextCache cache;
        cache.Update(renderer, request);
        device.Clear(Color::Black());
        const auto quad = cache.Place(box);
        EXPECT_TRUE(quad.has_value());
        // A failed EXPECT does not stop the function, so the missing quad must not be
        // dereferenced.
        if (quad) {
            device.DrawQuad(*quad);
        }
        return device.ReadPixels();
    }
};

TEST_F(TextTest, LabelDrawsInsideItsBoxAndNowhereElse) {
    const RectF box{40, 50, 220, 40};
    const DecodedImage frame = DrawLabel({.text = "Hello Duel", .sizePx = 24}, box);
    const Lit inside = LitPixels(frame, {40, 50, 220, 40}, kBlack);
    const Lit everywhere = LitPixels(frame, {0, 0, 400, 200}, kBlack);
    EXPECT_GT(inside.count, 200);
    // Equal counts mean that no pixel outside the box was touched, since the second area contains
    // the first.
    EXPECT_EQ(everywhere.count, inside.count);
    // Glyphs start at the box's left edge and are white.
    EXPECT_LE(inside.minX, 44);
    EXPECT_EQ(frame.At(inside.minX, inside.minY).g, frame.At(inside.minX, inside.minY).r);
}

TEST_F(TextTest, AlignmentPlacesTheTextInTheBox) {
    struct Case {
        const char* name;
        TextAlignment alignment;
        float expectedCentreX, expectedCentreY;  // of the lit pixels, relative to the box
    };
    const RectF box{20, 20, 360, 160};
    const Case cases[] = {
        {"left top", {HorizontalAlign::Left, VerticalAlign::Top}, 0.1f, 0.1f},
        {"centre middle", {HorizontalAlign::Center, VerticalAlign::Middle}, 0.5f, 0.5f},
        {"right bottom", {HorizontalAlign::Right, VerticalAlign::Bottom}, 0.9f, 0.9f},
        {"centre top", {HorizontalAlign::Center, VerticalAlign::Top}, 0.5f, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedImage frame = DrawLabel({.text = "Sick!", .sizePx = 24, .alignment = c.alignment}, box);
        const Lit lit = LitPixels(frame, {0, 0, 400, 200}, kBlack);
        ASSERT_GT(lit.count, 0);
        // The centre of the lit pixels as a fraction of the box: text lit from x = 20 to 80 has
        // its centre at 50, and (50 - 20) / 360 = 0.083, within 0.1 of the expected 0.1. The
        // tolerance leaves room for the text's own size, which keeps its centre off the very edge.
        const float cx = ((lit.minX + lit.maxX) * 0.5f - box.x) / box.w;
        const float cy = ((lit.minY + lit.maxY) * 0.5f - box.y) / box.h;
        EXPECT_NEAR(cx, c.expectedCentreX, 0.1f);
        EXPECT_NEAR(cy, c.expectedCentreY, 0.1f);
    }
}

TEST_F(TextTest, LinesBreakAtNewlinesAndWrapToTheWidth) {
    const Font& font = *fonts.Get(FontWeight::Regular, 20);
    const int oneLine = font.Height();
    // Height is what one line takes up and LineSkip the step from one line to the next, so n lines
    // are (n - 1) skips plus one height. The expectations below are built from that.
    const int skip = font.LineSkip();

    const DecodedImage single = Compose({.text = "Left Down Up Right", .sizePx = 20});
    EXPECT_EQ(single.height, oneLine);

    const DecodedImage broken = Compose({.text = "Left Down\nUp Right", .sizePx = 20});
    EXPECT_EQ(broken.height, skip + oneLine);
    EXPECT_LT(broken.width, single.width);

    const DecodedImage wrapped = Compose({.text = "Left Down Up Right", .sizePx = 20, .wrapWidthPx = 110});
    EXPECT_LE(wrapped.width, 110);
    EXPECT_GE(wrapped.height, skip + oneLine);

    // A word wider than the box breaks between letters rather than overflowing.
    const DecodedImage longWord = Compose({.text = "Supercalifragilistic", .sizePx = 20, .wrapWidthPx = 60});
    EXPECT_LE(longWord.width, 60);
    // Two skips and a height: the word must have been split over at least three lines.
    EXPECT_GE(longWord.height, 2 * skip + oneLine);

    // Spaces at a wrap vanish: a wrapped line of "aaa" is no wider than "aaa" alone.
    const DecodedImage word = Compose({.text = "aaa", .sizePx = 20});
    // The width holds one word and 5 pixels more, so the second word has to move down. If the five
    // spaces were kept on either line, the image would come out wider than the word alone.
    const DecodedImage twoWords = Compose({.text = "aaa     aaa", .sizePx = 20, .wrapWidthPx = word.width + 5});
    EXPECT_EQ(twoWords.width, word.width);
    EXPECT_EQ(twoWords.height, skip + oneLine);
}

TEST_F(TextTest, RichRunsKeepTheirColoursAndPlainLabelsShowTags) {
    const std::string text = "<color=red>RRRR</color><color=#0000FF>BBBB</color>";
    const DecodedImage rich = Compose({.text = text, .sizePx = 24, .markup = TextMarkup::Rich});
    bool redLeft = false, blueRight = false, wrongSide = false;
    for (int y = 0; y < rich.height; ++y) {
        for (int x = 0; x < rich.width; ++x) {
            const Rgba8 p = rich.At(x, y);
            // Translucent edge pixels are skipped, so only the solid body of a letter is judged by
            // its colour.
            if (p.a < 200) continue;
            // Both runs have four letters of similar width, so the colour should change close to
            // the middle.
            const bool left = x < rich.width / 2;
            // The conditional picks which flag to set: red on the left is right, red on the right
            // is on the wrong side. The next line mirrors this for blue.
            if (p.r > 200 && p.b < 50) (left ? redLeft : wrongSide) = true;
            if (p.b > 200 && p.r < 50) (left ? wrongSide : blueRight) = true;
        }
    }
    EXPECT_TRUE(redLeft);
    EXPECT_TRUE(blueRight);
    EXPECT_FALSE(wrongSide);

    const DecodedImage plain = Compose({.text = text, .sizePx = 24, .markup = TextMarkup::Plain});
    // Plain markup shows all 50 characters of the string, against the 8 letters left when the tags
    // are read.
    EXPECT_GT(plain.width, 3 * rich.width);  // the tags are there as letters

    const DecodedImage bold = Compose({.text = "<b>Bold</b>", .sizePx = 24, .markup = TextMarkup::Rich});
    const DecodedImage regular = Compose({.text = "Bold", .sizePx = 24});
    EXPECT_GT(bold.width, regular.width);
    EXPECT_EQ(bold.height, regular.height);
}

TEST_F(TextTest, NothingToShowGivesNoTexture) {
    DecodedImage image;
    // Three ways to have nothing visible: no text, line breaks alone, and tags around nothing.
    // Each gives false, not an error.
    EXPECT_FALSE(renderer.Compose({.text = ""}, image));
    EXPECT_FALSE(renderer.Compose({.text = "\n\n"}, image));
    EXPECT_FALSE(renderer.Compose({.text = "<color=red></color>", .markup = TextMarkup::Rich}, image));
    TextCache cache;
    cache.Update(renderer, {.text = ""});
    EXPECT_EQ(cache.Current(), nullptr);
    EXPECT_FALSE(cache.Place({0, 0, 10, 10}).has_value());
    // A size of 0 is an invalid request rather than an empty one, so it throws instead of
    // returning false.
    EXPECT_THROW(renderer.Compose({.text = "x", .sizePx = 0}, image), std::invalid_argument);
}

TEST_F(TextTest, CacheRendersOnlyWhenWhatItShowsChanges) {
    TextCache cache;
    TextRequest request{.text = "Score: 100", .sizePx = 20, .color = {1, 1, 1, 1}};
    cache.Update(renderer, request);
    ASSERT_EQ(cache.RenderCount(), 1);

    struct Change {
        const char* name;
        // The lambdas in the table capture nothing, so they convert to plain function pointers.
        void (*apply)(TextRequest&);
        bool rerenders;
    };
    const Change changes[] = {
        {"nothing", [](TextRequest&) {}, false},
        {"alpha only", [](TextRequest& r) { r.color.a = 0.3f; }, false},
        {"vertical alignment only", [](TextRequest& r) { r.alignment.vertical = VerticalAlign::Bottom; }, false},
        {"text", [](TextRequest& r) { r.text = "Score: 150"; }, true},
        {"size", [](TextRequest& r) { r.sizePx = 22; }, true},
        {"colour", [](TextRequest& r) { r.color.g = 0.0f; }, true},
        {"wrap width", [](TextRequest& r) { r.wrapWidthPx = 50; }, true},
        {"markup", [](TextRequest& r) { r.markup = TextMarkup::Rich; }, true},
        {"weight", [](TextRequest& r) { r.weight = FontWeight::Bold; }, true},
        {"line alignment", [](TextRequest& r) { r.alignment.horizontal = HorizontalAlign::Right; }, true},
    };
    // The changes pile up on one request, so each row is compared with the state the row before it
    // left, not with the first request. A row that set a value already in place would change
    // nothing, so mind the order when adding one.
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const int before = cache.RenderCount();
        change.apply(request);
        cache.Update(renderer, request);
        EXPECT_EQ(cache.RenderCount() - before, change.rerenders ? 1 : 0);
        cache.Update(renderer, request);  // and unchanged again: kept
        EXPECT_EQ(cache.RenderCount() - before, change.rerenders ? 1 : 0);
    }
}

TEST_F(TextTest, FadingALabelScalesItsPixelsWithoutRerendering) {
    TextCache cache;
    TextRequest request{.text = "Ready?", .sizePx = 32, .color = {1, 1, 1, 1}};
    cache.Update(renderer, request);
    device.Clear(Color::Black());
    device.DrawQuad(*cache.Place({0, 0, 400, 200}));
    // The full-strength frame only tells where the letters are; the faded frame is searched in
    // that same box.
    const Lit full = LitPixels(device.ReadPixels(), {0, 0, 400, 200}, kBlack);

    request.color.a = 0.5f;
    cache.Update(renderer, request);
    device.Clear(Color::Black());
    const auto quad = cache.Place({0, 0, 400, 200});
    EXPECT_FLOAT_EQ(quad->color.a, 0.5f);
    device.DrawQuad(*quad);
    const DecodedImage half = device.ReadPixels();
    int brightest = 0;
    for (int y = full.minY; y <= full.maxY; ++y) {
        for (int x = full.minX; x <= full.maxX; ++x) {
            brightest = std::max<int>(brightest, half.At(x, y).r);
        }
    }
    // White at half alpha over black gives 255 * 0.5, about 128, and the 3 allows for rounding.
    // The brightest pixel is used because edge pixels are dimmer to begin with.
    EXPECT_NEAR(brightest, 128, 3);
    // Still one render after the fade: the alpha travels in the quad's colour, not in the cached
    // texture.
    EXPECT_EQ(cache.RenderCount(), 1);
}

TEST(FontCache, OpensEachFileAndSizeOnce) {
    FontCache fonts;
    const auto a = fonts.Get(FontWeight::Regular, 18);
    // Asking by path finds the font already opened by weight, so both lookups share one entry.
    EXPECT_EQ(fonts.Get(kDejaVuSansPath, 18), a);
    EXPECT_NE(fonts.Get(FontWeight::Regular, 19), a);
    EXPECT_NE(fonts.Get(FontWeight::Bold, 18), a);
    // Regular 18, Regular 19 and Bold 18; the repeat by path added nothing.
    EXPECT_EQ(fonts.OpenCount(), 3u);
    EXPECT_EQ(a->PixelSize(), 18);
    EXPECT_GT(a->MeasureWidth("Sing"), 0);

    try {
        fonts.Get("/nowhere/Missing.ttf", 12);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("/nowhere/Missing.ttf"), std::string::npos);
    }
    // The failed open leaves the count at 3.
    EXPECT_EQ(fonts.OpenCount(), 3u);
}

}  // namespace

namespace {

// The sizes are compared as well as the bytes, since images of different shape can hold equally
// long pixel data.
bool SamePixels(const DecodedImage& a, const DecodedImage& b) {
    return a.width == b.width && a.height == b.height && a.rgba == b.rgba;
}

}  // namespace

// Our face has no Japanese: without a fallback every such letter is the same missing-glyph box,
// so two different titles of the same length draw alike.
TEST_F(TextTest, LettersTheFaceLacksAreDrawnByTheFallbackFaceOnTheSameBaseline) {
    ASSERT_FALSE(fonts.Get(FontWeight::Regular, 24)->HasGlyph(U'春')) << "the test needs a letter DejaVu lacks";
    const DecodedImage spring = Compose({.text = "春の歌", .sizePx = 24});
    const DecodedImage summer = Compose({.text = "夏夜風", .sizePx = 24});
    EXPECT_FALSE(SamePixels(spring, summer)) << "different letters draw differently, not as boxes";
    // Three letters of at least 18 pixels each, so more than 54 in all, at a size of 24.
    EXPECT_GT(spring.width, 3 * 18) << "full-width letters";

    FontCache withoutFallback(FontFamily{.fallbackPath = ""});
    TextRenderer boxes(device, withoutFallback);
    DecodedImage boxed;
    ASSERT_TRUE(boxes.Compose({.text = "春の歌", .sizePx = 24}, boxed));
    DecodedImage boxed2;
    ASSERT_TRUE(boxes.Compose({.text = "夏夜風", .sizePx = 24}, boxed2));
    EXPECT_TRUE(SamePixels(boxed, boxed2)) << "the premise: without the fallback both are boxes";

    // In a mixed title the Latin letters keep their face, and the Japanese ones sit on their baseline:
    // their lowest lit row is no lower than the Latin letters' base (no descenders in either).
    const DecodedImage latin = Compose({.text = "Song", .sizePx = 24});
    const DecodedImage mixed = Compose({.text = "Song 春", .sizePx = 24});
    // The kanji must not make the line taller. Equal heights also keep rows comparable one to one
    // in the loop below.
    ASSERT_EQ(mixed.height, latin.height);
    // The Latin part must match pixel for pixel, except for its last two columns, which are left
    // out.
    for (int y = 0; y < latin.height; ++y)
        for (int x = 0; x < latin.width - 2; ++x) ASSERT_EQ(mixed.At(x, y), latin.At(x, y)) << x << "," << y;
    const Lit latinLit = LitPixels(latin, {0, 0, latin.width, latin.height}, Rgba8{0, 0, 0, 0});
    // The search starts 4 pixels past the Latin text, so none of its letters count. The area runs
    // over the right edge, which LitPixels clamps. Composed images are compared with transparent
    // black, not with the opaque black of a cleared frame.
    const Lit kanjiLit = LitPixels(mixed, {latin.width + 4, 0, mixed.width, mixed.height}, Rgba8{0, 0, 0, 0});
    ASSERT_GT(kanjiLit.count, 20);
    EXPECT_NEAR(kanjiLit.maxY, latinLit.maxY, 2) << "both on one baseline";
}

// The fallback face has no bold file: bold letters it draws are emboldened, so a bold title does
// not turn thin where its Japanese starts.
TEST_F(TextTest, BoldLettersOfTheFallbackFaceAreDrawnBolder) {
    // Counts pixels that are more than half opaque; each comparison adds 0 or 1.
    auto litCount = [](const DecodedImage& image) {
        int lit = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) lit += image.At(x, y).a > 128;
        return lit;
    };
    const int regular = litCount(Compose({.text = "春の歌", .sizePx = 24}));
    const int bold = litCount(Compose({.text = "春の歌", .sizePx = 24, .weight = FontWeight::Bold}));
    // Bold must light over a quarter more pixels: 400 in regular would need more than 500. A
    // slight difference is not enough.
    EXPECT_GT(bold, regular * 5 / 4) << regular << " pixels lit in regular, " << bold << " in bold";
}
