#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/Math.h"
#include "platform/render/InputEvent.h"

namespace platform {

// Keyboard, gamepad and pointer state for the current frame, filled in the input phase from
// the window's events (or from injected events in headless runs). Positions are screen pixels
// with the origin at the top-left.
class Input {
public:
    using Key = render::Key;
    using PadButton = render::PadButton;

    static bool GetKeyDown(Key key);  // went down this frame
    static bool GetKeyUp(Key key);    // went up this frame
    static bool GetKey(Key key);      // held

    // Any key by its SDL keycode (SDLK_q...), for keys the player chose. Up to kMaxKeysHeld held
    // and kMaxKeysPerFrame going down (or up) in one frame are tracked; more are ignored.
    static bool GetKeycodeDown(std::int32_t keycode);
    static bool GetKeycodeUp(std::int32_t keycode);
    static bool GetKeycode(std::int32_t keycode);
    // The keycodes that went down this frame, in order (auto-repeats left out).
    static std::span<const std::int32_t> KeycodesDown();
    static constexpr std::size_t kMaxKeysHeld = 32;
    static constexpr std::size_t kMaxKeysPerFrame = 16;

    // Gamepad buttons, on any connected pad (platform/input/Gamepads.h says where they come from).
    static bool GetPadButtonDown(PadButton button);  // went down this frame
    static bool GetPadButtonUp(PadButton button);    // went up this frame
    static bool GetPadButton(PadButton button);      // held
    static int PadsConnected();

    // A key or pad button going down or up this frame, with the time it arrived (engine clock
    // seconds): what a rhythm game judges, rather than the frame it was seen in. Auto-repeats
    // are left out; up to kMaxButtonEventsPerFrame a frame are kept, in arrival order.
    struct ButtonEvent {
        enum class Kind : std::uint8_t { KeyDown, KeyUp, PadDown, PadUp } kind = Kind::KeyDown;
        std::int32_t keycode = 0;            // of a key
        PadButton padButton = PadButton::A;  // of a pad button
        double timeSeconds = 0.0;
        bool IsDown() const { return kind == Kind::KeyDown || kind == Kind::PadDown; }
    };
    static constexpr std::size_t kMaxButtonEventsPerFrame = 32;
    static std::span<const ButtonEvent> ButtonEvents();

    // Text typed this frame (SDL's text input, so layouts and input methods are honoured), UTF-8
    // in arrival order; up to kMaxTypedBytes a frame, more is dropped.
    static std::string_view TypedText();
    static constexpr std::size_t kMaxTypedBytes = 512;
    // Keys going down this frame, auto-repeats included, for editing text: a held Backspace
    // keeps deleting. `typedBefore` is how much of TypedText arrived before the key, so an
    // editor can apply keys and text in the order they were pressed.
    struct EditKey {
        std::int32_t keycode = 0;
        std::uint8_t modifiers = 0;  // render::kModifierCtrl, kModifierShift
        std::size_t typedBefore = 0;
    };
    static constexpr std::size_t kMaxEditKeysPerFrame = 32;
    static std::span<const EditKey> EditKeys();

    // Whether a finger has touched the screen since the game started (the mouse does not count):
    // what tells a touch-screen player from a keyboard one.
    static bool TouchSeen();
    static Vector2 PointerPosition();
    static bool PointerHeld(int pointerId = 0);
    // Whether the app is in the background (the last of the window's pause events says so).
    static bool AppInBackground();

    // The input phase: applies one frame's events to the key state and dispatches pointer
    // events to the UI.
    static void BeginFrame(std::span<const render::InputEvent> events);
    static void Reset();

private:
    static constexpr std::size_t kKeys = 16;
};

}  // namespace platform
