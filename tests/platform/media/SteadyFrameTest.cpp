// Counts heap allocations made through operator new, to check that a steady frame through the
// media backend (input phase, world and canvas walks, drawing) allocates nothing once warm.
// SDL's own buffers come from malloc and are not counted.
#include <gtest/gtest.h>


#include "MediaTestKit.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/world/Camera.h"
#include "support/AllocationCounter.h"

namespace {

using namespace media_test;
using platform::render::InputEventType;
using platform::render::Key;

// The scene mixes many kinds of drawing, then one closure plays the same input script for warm-up
// frames and counted frames. Whatever a branch of that script needs to allocate must therefore
// happen during warm-up, or the count is no longer zero.
TEST(SteadyFrame, AFullFrameOfWorldAndUiAllocatesNothingOnceWarm) {
    MediaTestKit kit;
    for (int i = 0; i < 2; ++i) {
        GameObject& cameraObject = kit.engine().CreateObject("Camera");
        auto& camera = cameraObject.AddComponent<platform::Camera>();
        camera.depth = static_cast<float>(1 - i);  // listed out of depth order
        // One layer per camera: the notes below alternate layers with i % 2, so each camera draws
        // half of them.
        camera.cullingMask = platform::Camera::LayerBit(i);
    }
    SpritePtr note = kit.Solid(kRed, 40, 40);
    DecodedImage framePicture(30, 30, kYellow);
    SpritePtr frame = kit.SpriteOf(framePicture, {10, 10, 10, 10});
    for (int i = 0; i < 200; ++i) {
        // A grid of 20 columns and 10 rows, 0.4 units apart: i = 0 sits at (-4, -2) and i = 199 at
        // (3.6, 1.6). The sorting orders run from 0 to 6 and repeat, so creation order is not
        // drawing order.
        auto& sprite = kit.AddSprite("Note", note, {static_cast<float>(i % 20) * 0.4f - 4, static_cast<float>(i / 20) * 0.4f - 2},
                                     i % 7, i % 2);
        sprite.flipY = i % 3 == 0;
        if (i % 10 == 0) {
            sprite.sprite = frame;
            sprite.drawMode = platform::SpriteDrawMode::Sliced;
            sprite.size = {0.5f, 1.5f};
        }
    }
    GameObject& maskObject = kit.engine().CreateObject("Mask");
    maskObject.AddComponent<platform::SpriteMask>().sprite = kit.Solid(kWhite, 400, 400);
    // All 200 notes share this name, so the lookup yields just one of them and a single sprite
    // takes the masked path.
    kit.engine().FindObject("Note")->GetComponent<platform::SpriteRenderer>()->visibleInsideMask = true;

    platform::Canvas& canvas = kit.AddCanvas("Canvas", 0.5f);
    GameObject& group = kit.AddRect(canvas.transform(), "Group", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}});
    group.AddComponent<platform::CanvasGroup>().alpha = 0.8f;
    group.AddComponent<platform::RectMask>();
    for (int i = 0; i < 20; ++i) {
        auto& image = kit.AddImage(group.transform, "Icon", {{0, 1}, {0, 1}, {0, 1}, {20.0f + 60 * i, -20}, {50, 50}}, kWhite,
                                   i % 2 ? frame : nullptr);
        // Odd icons carry the bordered sprite: 1, 5, 9 and so on are sliced, 3, 7, 11 are filled.
        // Even icons are filled without a sprite.
        image.type = i % 4 == 1 ? platform::Image::Type::Sliced : platform::Image::Type::Filled;
        image.fillAmount = 0.5f;
        image.transform().localScale = {i % 3 == 0 ? -1.25f : 1.0f, 1.25f, 1};
    }
    for (int i = 0; i < 10; ++i) {
        auto& label = kit.AddRect(group.transform, "Label", {{0, 0}, {0, 0}, {0, 0}, {20, 20.0f + 40 * i}, {400, 40}})
                          .AddComponent<platform::Text>();
        // The string is built here, before counting starts; the frames only draw it.
        label.text = "<color=yellow>Score</color> " + std::to_string(i * 1000);
        label.richText = true;
        label.fontSize = 24;
    }
    auto& button = kit.AddImage(group.transform, "Button", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 80}}, kGreen)
                       .gameObject()
                       .AddComponent<platform::Button>();

    // A lane pad with listeners, tapped by a second finger every other frame.
    auto& pad = kit.AddImage(group.transform, "Pad", {{0, 0}, {0, 0}, {0, 0}, {900, 100}, {200, 200}}, kBlue)
                    .gameObject()
                    .AddComponent<platform::PointerEvents>();
    int presses = 0, releases = 0;
    pad.onDown.AddListener([&](const platform::PointerEventData&) { ++presses; });
    pad.onUp.AddListener([&](const platform::PointerEventData&) { ++releases; });

    // A held finger over the button and keys going up and down every frame.
    kit.PointerDown({640, 360}, 1);
    // Even frames press and odd frames release, for both the key and the second finger.
    int frameNumber = 0;
    auto frameWithInput = [&] {
        kit.Push(platform::render::KeyEvent(frameNumber % 2 ? InputEventType::KeyUp : InputEventType::KeyDown, Key::D));
        // x goes through 640, 641 and 642, so the finger moves on two frames of three yet stays on
        // the 200 wide button centred at 640.
        kit.PointerMove({640.0f + static_cast<float>(frameNumber % 3), 360}, 1);
        if (frameNumber % 2) {
            // The pad spans y 100 to 300 from the bottom, so screen y 520 of 720 is its middle.
            kit.PointerUp({1000, 520}, 2);
        } else {
            kit.PointerDown({1000, 520}, 2);
        }
        ++frameNumber;
        kit.Step();
        kit.media().DrawFrame();
    };
    // Four frames cover both parities twice, and the counted four repeat them.
    for (int i = 0; i < 4; ++i) frameWithInput();
    testing_support::StartCountingAllocations();
    for (int i = 0; i < 4; ++i) frameWithInput();
    EXPECT_EQ(testing_support::StopCountingAllocations(), 0);
    EXPECT_TRUE(button.IsPressed());
    // Frames 0 to 7 hold four even and four odd ones. The first finger is never lifted, so the
    // button stays pressed throughout.
    EXPECT_EQ(presses, 4);
    EXPECT_EQ(releases, 4);
}

}  // namespace
