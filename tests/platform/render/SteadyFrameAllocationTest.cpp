// Counts heap allocations made through operator new, to check that a steady frame of the drawing
// layer allocates nothing once warmed up. SDL's own buffers come from malloc and are not counted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/EventQueue.h"
#include "platform/render/OrthoCamera.h"
#include "platform/render/TextCache.h"
#include "support/AllocationCounter.h"

namespace {

using namespace platform::render;
using platform::Color;

// Three identical frames run over one scene, and only the last is counted. The event queue, draw
// list and labels outlive the frame, so whatever they grow or render early on is there to be
// reused.
TEST(SteadyFrame, DrawingAnUnchangedSceneAllocatesNothing) {
    RenderDevice device{SizeI{320, 180}};
    FontCache fonts;
    TextRenderer renderer{device, fonts};
    EventQueue events;
    DrawList list;

    Sprite note;
    note.texture = device.CreateTexture(DecodedImage(16, 16, {200, 50, 50, 255}));
    Sprite hold = note;
    hold.borders = {4, 4, 4, 4};
    const OrthoCamera camera{5, {0, 0}, {320, 180}};
    std::vector<TextCache> labels(10);
    std::vector<std::string> texts;
    // The strings are built ahead of the frames so that making them is not counted.
    for (int i = 0; i < 10; ++i) {
        texts.push_back("<color=yellow>Label</color> " + std::to_string(i));
    }

    auto frame = [&] {
        events.PushSyntheticEvent(KeyEvent(InputEventType::KeyDown, Key::D));
        events.BeginFrame(0.0);
        list.Clear();
        for (int i = 0; i < 200; ++i) {
            // Twenty quads to a row and ten rows: i = 199 gives column 19 and row 9, so x = 3.6
            // and y = 1.6.
            const platform::Vector2 at{static_cast<float>(i % 20) * 0.4f - 4, static_cast<float>(i / 20) * 0.4f - 2};
            // The second key number cycles through 0 to 6, so quads do not arrive in ascending
            // order.
            list.AddQuad({0, i % 7}, camera.SpriteDraw(note, at, {1, 1}, Color::White(),
                                                       i % 2 ? Flip::Vertical : Flip::None));
            list.AddSliced({0, 3}, camera.SlicedSpriteDraw(hold, {0.5f, 1.2f}, at), RectI{0, 0, 320, 170});
        }
        for (int i = 0; i < 10; ++i) {
            labels[i].Update(renderer, {.text = texts[i], .sizePx = 14, .markup = TextMarkup::Rich});
            if (auto quad = labels[i].Place({10.0f, 10.0f + 15 * i, 200, 15})) {
                list.AddQuad({1, 0}, *quad);
            }
        }
        device.Clear(Color::Black());
        list.Draw(device);
        device.Present();
    };

    frame();
    frame();
    testing_support::StartCountingAllocations();
    frame();
    // Counting stops while this argument is evaluated, before gtest compares anything.
    EXPECT_EQ(testing_support::StopCountingAllocations(), 0);
    // These two checks show that the counted frame did real work: its key event arrived, and the
    // label was rendered once for all three frames.
    EXPECT_EQ(events.Events().size(), 1u);
    EXPECT_EQ(labels[0].RenderCount(), 1);
}

}  // namespace
