#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/Math.h"
#include "platform/render/InputEvent.h"

namespace platform {

// Keyboard and pointer state for the current frame, filled in the input phase from the
// window's events (or from injected events in headless runs). Positions are screen pixels
// with the origin at the top-left.
class Input {
public:
    using Key = render::Key;

    static bool GetKeyDown(Key key);  // went down this frame
    static bool GetKeyUp(Key key);    // went up this frame
    static bool GetKey(Key key);      // held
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
