// The game's screen inside a window of any shape: the layout's shape, as large as fits, centred.
#include <gtest/gtest.h>

#include "platform/render/ScreenFit.h"

namespace {

using platform::render::FitScreen;
using platform::render::RectI;
using platform::render::SizeI;

TEST(ScreenFit, TheLayoutsShapeAsLargeAsFitsCentred) {
    struct Case {
        SizeI window;
        RectI screen;
    };
    const Case cases[] = {
        {{1280, 720}, {0, 0, 1280, 720}},    // the layout's own size: the whole window, no bars
        {{1920, 1080}, {0, 0, 1920, 1080}},  // same shape, larger
        {{900, 600}, {0, 47, 900, 506}},     // taller: bars above and below
        {{1280, 400}, {284, 0, 711, 400}},   // wider: bars at the sides
        {{1280, 960}, {0, 120, 1280, 720}},
        {{1, 1000}, {0, 499, 1, 1}},         // never empty while the window is not
        {{0, 0}, {0, 0, 0, 0}},              // minimised
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.window.width) + "x" + std::to_string(c.window.height));
        EXPECT_EQ(FitScreen(c.window, SizeI{1280, 720}), c.screen);
    }
    EXPECT_EQ(FitScreen({900, 600}, std::nullopt), (RectI{0, 0, 900, 600})) << "no layout: the whole window";
}

}  // namespace
