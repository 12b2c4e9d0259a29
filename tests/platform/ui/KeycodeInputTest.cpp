// Keys by keycode (the player's own bindings), pad buttons and the first touch, as the input
// phase builds them from a frame's events.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/render/InputEvent.h"
#include "platform/ui/Input.h"

namespace {

using platform::Input;
using platform::render::InputEvent;
using platform::render::InputEventType;
using platform::render::Key;
using platform::render::KeyEvent;

// Carries both the named key and the raw keycode, so one event feeds the lookups by name and by
// keycode alike.
InputEvent Down(SDL_Keycode code, bool repeat = false) {
    InputEvent e = KeyEvent(InputEventType::KeyDown, platform::render::KeyFromKeycode(code), code);
    e.repeat = repeat;
    return e;
}
InputEvent Up(SDL_Keycode code) {
    return KeyEvent(InputEventType::KeyUp, platform::render::KeyFromKeycode(code), code);
}

// Input keeps its state in statics. Without a reset on both sides, a held key or a touch seen in
// one test would show up in the next.
class KeycodeInput : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
    // One call stands for one frame: presses and releases last until the next call, while held
    // keys carry over.
    static void Frame(std::vector<InputEvent> events) { Input::BeginFrame(events); }
};

TEST_F(KeycodeInput, AnyKeyIsDownHeldAndUpByItsKeycode) {
    // Three events but two presses, kept in the order they came, so J is first in the list.
    Frame({Down(SDLK_j), Down(SDLK_a), Down(SDLK_j, true)});
    EXPECT_TRUE(Input::GetKeycodeDown(SDLK_j));
    EXPECT_TRUE(Input::GetKeycodeDown(SDLK_a));
    EXPECT_TRUE(Input::GetKeyDown(Key::A));  // named keys still read by name
    // Stops the test before the list is indexed.
    ASSERT_EQ(Input::KeycodesDown().size(), 2u);  // the repeat is not a press
    EXPECT_EQ(Input::KeycodesDown()[0], SDLK_j);

    // A frame without events ends the press but not the hold, since no release has come.
    Frame({});
    EXPECT_FALSE(Input::GetKeycodeDown(SDLK_j));
    EXPECT_TRUE(Input::GetKeycode(SDLK_j));
    EXPECT_TRUE(Input::KeycodesDown().empty());

    Frame({Up(SDLK_j)});
    EXPECT_TRUE(Input::GetKeycodeUp(SDLK_j));
    EXPECT_FALSE(Input::GetKeycode(SDLK_j));
    // A got no release of its own, so letting go of J must leave it held.
    EXPECT_TRUE(Input::GetKeycode(SDLK_a));
    // Keycode 0 is SDL's unknown key and must not read as held.
    EXPECT_FALSE(Input::GetKeycode(0));
}

// The cap applies to the list of presses in a frame, not to the record of held keys. If held keys
// were capped as well, the twentieth would be lost here.
TEST_F(KeycodeInput, AFrameOfManyKeysKeepsTheFirstOnesAndForgetsNothingHeld) {
    std::vector<InputEvent> many;
    // SDL's letter keycodes are consecutive, so this runs from A to T.
    for (SDL_Keycode code = SDLK_a; code < SDLK_a + 20; ++code) many.push_back(Down(code));
    Frame(many);
    EXPECT_EQ(Input::KeycodesDown().size(), Input::kMaxKeysPerFrame);
    EXPECT_TRUE(Input::GetKeycode(SDLK_a + 19));
    std::vector<InputEvent> ups;
    for (SDL_Keycode code = SDLK_a; code < SDLK_a + 20; ++code) ups.push_back(Up(code));
    // Twenty releases in one frame, more than the press list holds, must still clear each key; a
    // dropped one would stay held for good.
    Frame(ups);
    for (SDL_Keycode code = SDLK_a; code < SDLK_a + 20; ++code) EXPECT_FALSE(Input::GetKeycode(code));
}

TEST_F(KeycodeInput, OnlyAFingerCountsAsATouch) {
    using platform::render::PointerEvent;
    // The mouse presses and releases in one frame and must not count as a touch.
    Frame({PointerEvent(InputEventType::PointerDown, platform::render::kMousePointerId, {10, 10}),
           PointerEvent(InputEventType::PointerUp, platform::render::kMousePointerId, {10, 10})});
    EXPECT_FALSE(Input::TouchSeen());
    // Any id other than the mouse's would do for the finger; 1 is used here.
    Frame({PointerEvent(InputEventType::PointerDown, 1, {10, 10})});
    EXPECT_TRUE(Input::TouchSeen());
    Frame({});
    EXPECT_TRUE(Input::TouchSeen());  // for the rest of the run
}

TEST_F(KeycodeInput, PadButtonsAndConnectedPads) {
    using platform::render::PadButton;
    using platform::render::PadEvent;
    // The pad connects and presses within one frame, and the press must not be lost. The same 3
    // returns in the release and the disconnect, bringing the count back to 0.
    Frame({PadEvent(InputEventType::PadConnected, PadButton::A, 3),
           PadEvent(InputEventType::PadButtonDown, PadButton::DpadLeft, 3)});
    EXPECT_EQ(Input::PadsConnected(), 1);
    EXPECT_TRUE(Input::GetPadButtonDown(PadButton::DpadLeft));
    EXPECT_FALSE(Input::GetPadButtonDown(PadButton::DpadRight));
    // The release comes in the same frame as the disconnect and must still be readable after the
    // pad is gone.
    Frame({PadEvent(InputEventType::PadButtonUp, PadButton::DpadLeft, 3),
           PadEvent(InputEventType::PadDisconnected, PadButton::A, 3)});
    EXPECT_TRUE(Input::GetPadButtonUp(PadButton::DpadLeft));
    EXPECT_FALSE(Input::GetPadButton(PadButton::DpadLeft));
    EXPECT_EQ(Input::PadsConnected(), 0);
}

}  // namespace
