#pragma once

#include <cstdint>

#include "platform/Math.h"
#include "platform/render/Geometry.h"

namespace platform::render {

// The keys the game reads by name; any other key arrives as Other with its SDL keycode.
enum class Key : std::uint8_t { Other, A, S, W, D, Left, Down, Up, Right, Escape, Enter, Space, Backspace };

enum class InputEventType : std::uint8_t {
    KeyDown,
    KeyUp,
    PointerDown,
    PointerMove,
    PointerUp,
    PointerScroll,  // the mouse wheel, over the pointer's position
    WindowResized,
    QuitRequested,
    AppPaused,   // the app went to the background (minimised, or the phone's home screen)
    AppResumed,  // and came back
};

// The mouse is pointer 0; touch fingers get ids from 1 up, the lowest free one at each touch, kept
// for as long as the finger stays down.
inline constexpr int kMousePointerId = 0;

// One input happening, in engine terms. Only the fields of its type mean something.
struct InputEvent {
    InputEventType type = InputEventType::KeyDown;
    Key key = Key::Other;
    std::int32_t keycode = 0;  // SDL_Keycode
    bool repeat = false;       // a key held down, repeated by the system
    int pointerId = kMousePointerId;
    Vector2 position;  // window pixels from the top-left, y down
    Vector2 scroll;    // wheel notches: y > 0 away from the player (up), x > 0 to the right
    SizeI size;        // new window size in pixels
};

// Convenience makers, for synthetic input and for the translation of SDL events.
InputEvent KeyEvent(InputEventType type, Key key, std::int32_t keycode = 0);
InputEvent PointerEvent(InputEventType type, int pointerId, Vector2 position);
InputEvent ScrollEvent(Vector2 position, Vector2 notches);

// Maps an SDL keycode to a named key (Other when it is not one of them).
Key KeyFromKeycode(std::int32_t keycode);
// The SDL keycode of a named key (0 for Other).
std::int32_t KeycodeFromKey(Key key);

}  // namespace platform::render
