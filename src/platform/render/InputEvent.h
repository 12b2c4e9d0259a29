#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Math.h"
#include "platform/render/Geometry.h"

namespace platform::render {

// The keys the game reads by name; any other key arrives as Other with its SDL keycode.
enum class Key : std::uint8_t { Other, A, S, W, D, Left, Down, Up, Right, Escape, Enter, Space, Backspace };

// A game controller's buttons, by position on an Xbox-style pad: A is the bottom face button, B
// the right, X the left, Y the top, whatever the pad prints on them.
enum class PadButton : std::uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count,  // not a button: the number of them
};

enum class InputEventType : std::uint8_t {
    KeyDown,
    KeyUp,
    PadButtonDown,     // `padButton` on pad `padId`
    PadButtonUp,
    PadConnected,      // pad `padId` can be read from now on
    PadDisconnected,   // and is gone (its held buttons come up first)
    PointerDown,
    PointerMove,
    PointerUp,
    PointerScroll,  // the mouse wheel, over the pointer's position
    TextInput,      // text typed (or composed by an input method): `text`, UTF-8
    WindowResized,
    QuitRequested,
    AppPaused,   // the app went to the background (minimised, or the phone's home screen)
    AppResumed,  // and came back
};

// The mouse is pointer 0; touch fingers get ids from 1 up, the lowest free one at each touch, kept
// for as long as the finger stays down.
inline constexpr int kMousePointerId = 0;

// Modifier keys held with a key, as bits of InputEvent::modifiers.
inline constexpr std::uint8_t kModifierCtrl = 1;
inline constexpr std::uint8_t kModifierShift = 2;

// One input happening, in engine terms. Only the fields of its type mean something.
struct InputEvent {
    InputEventType type = InputEventType::KeyDown;
    Key key = Key::Other;
    std::int32_t keycode = 0;  // SDL_Keycode
    bool repeat = false;       // a key held down, repeated by the system
    std::uint8_t modifiers = 0;  // of a key: kModifierCtrl, kModifierShift
    // Of TextInput: NUL-terminated UTF-8, as SDL hands it over (a longer paste comes in pieces).
    std::array<char, 32> text{};
    int pointerId = kMousePointerId;
    Vector2 position;  // window pixels from the top-left, y down
    Vector2 scroll;    // wheel notches: y > 0 away from the player (up), x > 0 to the right
    SizeI size;        // new window size in pixels
    PadButton padButton = PadButton::A;
    std::int32_t padId = -1;  // SDL joystick instance id, unique for as long as the game runs
    // When it arrived, in seconds on the engine clock (Clock::NowSeconds): the moment the event
    // pump read it from the system. kUnstamped until the queue stamps it; a synthetic event may
    // carry its own time (a scripted press at its scripted instant).
    static constexpr double kUnstamped = -1.0;
    double timeSeconds = kUnstamped;
};

// Convenience makers, for synthetic input and for the translation of SDL events.
InputEvent KeyEvent(InputEventType type, Key key, std::int32_t keycode = 0);
InputEvent PointerEvent(InputEventType type, int pointerId, Vector2 position);
InputEvent ScrollEvent(Vector2 position, Vector2 notches);
// Text typed; longer than the event holds is cut at a letter's edge.
InputEvent TextEvent(std::string_view text);
InputEvent PadEvent(InputEventType type, PadButton button, std::int32_t padId = 0);

// Maps an SDL keycode to a named key (Other when it is not one of them).
Key KeyFromKeycode(std::int32_t keycode);
// The SDL keycode of a named key (0 for Other).
std::int32_t KeycodeFromKey(Key key);

// SDL's name of a key ("A", "Left", "Escape", "Keypad 5", ","), or empty for 0 and codes SDL
// has no name for; and back (0 when no key has that name). Names are what the player reads and
// what a settings file stores. Work without SDL started.
std::string KeyName(std::int32_t keycode);
std::int32_t KeycodeFromName(std::string_view name);

}  // namespace platform::render
