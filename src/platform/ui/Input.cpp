/*
 * Turns the window's events into state that game code polls: what is held, what changed this frame
 * and what was typed. BeginFrame clears the per-frame part and applies the events in arrival order
 * to one static State, where held keys and pointers carry over between frames. Menu keys and pad
 * buttons are also queued as Navigation actions, and pointer events go on to UiSystem as they are
 * met. After the events, a held pad direction may add a repeat step, hover is updated and at most
 * one queued action runs.
 */
#include "platform/ui/Input.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/Engine.h"

#include "platform/StaticReset.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/UiSystem.h"

namespace platform {
namespace {

// The down and up flags and the counted lists last one frame; the rest stays until an event or
// Reset changes it. The arrays of 16 match the mask in Index and the pointer range checks.
struct State {
    std::array<bool, 16> down{};
    std::array<bool, 16> up{};
    std::array<bool, 16> held{};
    Vector2 pointer{};
    std::array<bool, 16> pointerHeld{};
    bool background = false;
    // Keycodes held (0 is a free slot), and those that went down or up this frame.
    std::array<std::int32_t, Input::kMaxKeysHeld> keycodesHeld{};
    std::array<std::int32_t, Input::kMaxKeysPerFrame> keycodesDown{};
    // Only this many entries belong to the current frame; BeginFrame zeroes the count and leaves
    // older keycodes in the array.
    std::size_t keycodesDownCount = 0;
    std::array<std::int32_t, Input::kMaxKeysPerFrame> keycodesUp{};
    std::size_t keycodesUpCount = 0;
    static constexpr std::size_t kPadButtons = static_cast<std::size_t>(render::PadButton::Count);
    std::array<bool, kPadButtons> padDown{};
    std::array<bool, kPadButtons> padUp{};
    std::array<bool, kPadButtons> padHeld{};
    int padsConnected = 0;
    bool touchSeen = false;
    std::array<Input::ButtonEvent, Input::kMaxButtonEventsPerFrame> buttonEvents{};
    std::size_t buttonEventCount = 0;
    std::array<char, Input::kMaxTypedBytes> typed{};
    std::size_t typedCount = 0;
    std::array<Input::EditKey, Input::kMaxEditKeysPerFrame> editKeys{};
    std::size_t editKeyCount = 0;
};

void Type(State& s, const render::InputEvent& event) {
    const std::string_view text(event.text.data(), ::strnlen(event.text.data(), event.text.size()));
    // A whole piece or none of it, so a letter is never cut in two.
    if (s.typedCount + text.size() > s.typed.size()) return;
    text.copy(s.typed.data() + s.typedCount, text.size());
    s.typedCount += text.size();
}

void Record(State& s, Input::ButtonEvent::Kind kind, const render::InputEvent& event) {
    if (s.buttonEventCount >= s.buttonEvents.size()) return;
    s.buttonEvents[s.buttonEventCount++] = {kind, event.keycode, event.padButton, event.timeSeconds};
}

State& S() {
    static State state;
    return state;
}

// The mask keeps any value inside the 16 slots: 17 & 15 is 1, so a Key of 17 would share a slot
// with a Key of 1.
std::size_t Index(render::Key key) { return static_cast<std::size_t>(key) & 15u; }
std::size_t PadIndex(render::PadButton button) {
    return std::min(static_cast<std::size_t>(button), static_cast<std::size_t>(render::PadButton::Count) - 1);
}

// Searches the first `count` entries. Keycode 0 never matches, because it marks a free slot in
// keycodesHeld and would otherwise read as held.
template <std::size_t N>
bool Contains(const std::array<std::int32_t, N>& list, std::size_t count, std::int32_t keycode) {
    return keycode != 0 && std::find(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count), keycode) !=
                               list.begin() + static_cast<std::ptrdiff_t>(count);
}

template <std::size_t N>
void Append(std::array<std::int32_t, N>& list, std::size_t& count, std::int32_t keycode) {
    if (count < N) list[count++] = keycode;
}

// Gives each held keycode one slot. A second press changes nothing, a release of an unknown key is
// ignored, and a press with all slots taken is dropped. Callers must not pass 0, which would match
// a free slot.
void Hold(State& s, std::int32_t keycode, bool held) {
    auto& slots = s.keycodesHeld;
    const auto it = std::find(slots.begin(), slots.end(), keycode);
    if (!held) {
        if (it != slots.end()) *it = 0;
        return;
    }
    if (it != slots.end()) return;
    const auto free = std::find(slots.begin(), slots.end(), 0);
    if (free != slots.end()) *free = keycode;
}

// The keys that walk the menus. Held arrows repeat, so a long list can be run down.
void Navigate(const render::InputEvent& event) {
    switch (event.key) {
        case render::Key::Up: Navigation::Push(NavAction::Up); break;
        case render::Key::Down: Navigation::Push(NavAction::Down); break;
        case render::Key::Left: Navigation::Push(NavAction::Left); break;
        case render::Key::Right: Navigation::Push(NavAction::Right); break;
        case render::Key::Enter:
            // A held Enter confirms once; its repeats could otherwise press whatever the next
            // panel selects.
            if (!event.repeat) Navigation::Push(NavAction::Confirm);
            break;
        case render::Key::Escape:
            if (!event.repeat) Navigation::Push(NavAction::Back);
            break;
        default: break;
    }
}

// A pad walks the menus with its d-pad, A to confirm and B to go back. A held direction repeats
// like a held key, after the same kind of pause.
constexpr float kPadRepeatDelaySeconds = 0.4f;
// With the delay above, a held direction steps at once, again after 0.4 s, then about every 0.1 s.
constexpr float kPadRepeatSeconds = 0.1f;

std::optional<NavAction> PadAction(render::PadButton button) {
    switch (button) {
        case render::PadButton::DpadUp: return NavAction::Up;
        case render::PadButton::DpadDown: return NavAction::Down;
        case render::PadButton::DpadLeft: return NavAction::Left;
        case render::PadButton::DpadRight: return NavAction::Right;
        case render::PadButton::A: return NavAction::Confirm;
        case render::PadButton::B: return NavAction::Back;
        default: return std::nullopt;
    }
}

// One repeat timer serves all pads. `held` is empty when no direction repeats.
struct PadRepeat {
    std::optional<render::PadButton> held;
    float untilNext = 0.0f;
};

PadRepeat& Repeat() {
    static PadRepeat repeat;
    return repeat;
}

void NavigatePad(const render::InputEvent& event) {
    const std::optional<NavAction> action = PadAction(event.padButton);
    if (!action) return;
    PadRepeat& repeat = Repeat();
    if (event.type == render::InputEventType::PadButtonDown) {
        Navigation::Push(*action);
        // The latest direction takes over the timer. Confirm and Back leave it alone, so pressing
        // A does not stop a held direction.
        if (*action != NavAction::Confirm && *action != NavAction::Back) repeat = {event.padButton, kPadRepeatDelaySeconds};
    } else if (repeat.held == event.padButton) {
        // Only the release of the repeating button gets here: with Down pressed after Left,
        // letting go of Left leaves Down repeating.
        repeat = {};
    }
}

void RepeatHeldDirection() {
    PadRepeat& repeat = Repeat();
    if (!repeat.held) return;
    const Engine* engine = Engine::TryCurrent();
    // Without an engine no time passes and nothing repeats. A press sets the timer earlier in the
    // same BeginFrame, so that frame's delta already counts against the delay.
    repeat.untilNext -= engine ? engine->UnscaledDeltaTime() : 0.0f;
    if (repeat.untilNext > 0.0f) return;
    // Adding rather than assigning keeps the pace even: 0.01 left and a 0.03 s frame give -0.02,
    // then 0.08 until the next step. With 0.1 left, a 0.5 s frame gives -0.4, then -0.3, which the
    // next line raises to 0.1.
    repeat.untilNext += kPadRepeatSeconds;
    if (repeat.untilNext <= 0.0f) repeat.untilNext = kPadRepeatSeconds;  // a long frame: one step, not a burst
    if (const std::optional<NavAction> action = PadAction(*repeat.held)) Navigation::Push(*action);
}

// Keys and pointers held in one test must not leak into the next.
const StaticResetRegistration kResetInput{[] { Input::Reset(); }};

}  // namespace

bool Input::GetKeyDown(Key key) { return S().down[Index(key)]; }
bool Input::GetKeyUp(Key key) { return S().up[Index(key)]; }
bool Input::GetKey(Key key) { return S().held[Index(key)]; }
Vector2 Input::PointerPosition() { return S().pointer; }
bool Input::PointerHeld(int pointerId) {
    return pointerId >= 0 && pointerId < 16 && S().pointerHeld[static_cast<std::size_t>(pointerId)];
}

bool Input::AppInBackground() { return S().background; }

bool Input::GetKeycodeDown(std::int32_t keycode) { return Contains(S().keycodesDown, S().keycodesDownCount, keycode); }
bool Input::GetKeycodeUp(std::int32_t keycode) { return Contains(S().keycodesUp, S().keycodesUpCount, keycode); }
// Hold leaves gaps, so the whole table is searched rather than a counted front part.
bool Input::GetKeycode(std::int32_t keycode) { return Contains(S().keycodesHeld, S().keycodesHeld.size(), keycode); }
std::span<const std::int32_t> Input::KeycodesDown() { return {S().keycodesDown.data(), S().keycodesDownCount}; }

bool Input::GetPadButtonDown(PadButton button) { return S().padDown[PadIndex(button)]; }
bool Input::GetPadButtonUp(PadButton button) { return S().padUp[PadIndex(button)]; }
bool Input::GetPadButton(PadButton button) { return S().padHeld[PadIndex(button)]; }
int Input::PadsConnected() { return S().padsConnected; }
bool Input::TouchSeen() { return S().touchSeen; }
// The view points into State and has no terminating zero. The next BeginFrame writes over it, so
// copy text that must outlast the frame.
std::string_view Input::TypedText() { return {S().typed.data(), S().typedCount}; }
std::span<const Input::EditKey> Input::EditKeys() { return {S().editKeys.data(), S().editKeyCount}; }
std::span<const Input::ButtonEvent> Input::ButtonEvents() { return {S().buttonEvents.data(), S().buttonEventCount}; }

// Forgets connected pads and touchSeen as well as keys, and resets the UI. Navigation's queue is
// not cleared here; it registers a reset of its own.
void Input::Reset() {
    S() = State{};
    Repeat() = {};
    UiSystem::Reset();
}

void Input::BeginFrame(std::span<const render::InputEvent> events) {
    State& s = S();
    s.down.fill(false);
    s.up.fill(false);
    s.keycodesDownCount = 0;
    s.keycodesUpCount = 0;
    s.padDown.fill(false);
    s.padUp.fill(false);
    s.buttonEventCount = 0;
    s.typedCount = 0;
    s.editKeyCount = 0;
    using ButtonKind = ButtonEvent::Kind;
    for (const render::InputEvent& event : events) {
        switch (event.type) {
            case render::InputEventType::KeyDown:
                Navigate(event);
                // Stands before the repeat check, so repeats are recorded too. With "ab" typed
                // before a Backspace in the same frame, typedBefore is 2.
                if (s.editKeyCount < s.editKeys.size() && event.keycode != 0)
                    s.editKeys[s.editKeyCount++] = {event.keycode, event.modifiers, s.typedCount};
                if (event.repeat) break;
                Record(s, ButtonKind::KeyDown, event);
                if (event.keycode != 0) {
                    Append(s.keycodesDown, s.keycodesDownCount, event.keycode);
                    Hold(s, event.keycode, true);
                }
                // These keys are tracked by keycode alone; letting them through would lump them
                // all into one slot.
                if (event.key == Key::Other) break;
                s.down[Index(event.key)] = true;
                s.held[Index(event.key)] = true;
                break;
            case render::InputEventType::KeyUp:
                Record(s, ButtonKind::KeyUp, event);
                if (event.keycode != 0) {
                    Append(s.keycodesUp, s.keycodesUpCount, event.keycode);
                    Hold(s, event.keycode, false);
                }
                if (event.key == Key::Other) break;
                // The down flag stays set, so a key tapped within one frame reads as down and up
                // but not held.
                s.up[Index(event.key)] = true;
                s.held[Index(event.key)] = false;
                break;
            case render::InputEventType::PadButtonDown:
                NavigatePad(event);
                Record(s, ButtonKind::PadDown, event);
                s.padDown[PadIndex(event.padButton)] = true;
                s.padHeld[PadIndex(event.padButton)] = true;
                break;
            case render::InputEventType::PadButtonUp:
                NavigatePad(event);
                Record(s, ButtonKind::PadUp, event);
                s.padUp[PadIndex(event.padButton)] = true;
                s.padHeld[PadIndex(event.padButton)] = false;
                break;
            case render::InputEventType::TextInput: Type(s, event); break;
            case render::InputEventType::PadConnected: ++s.padsConnected; break;
            // The clamp keeps a disconnect without a matching connect from making the count
            // negative.
            case render::InputEventType::PadDisconnected: s.padsConnected = std::max(0, s.padsConnected - 1); break;
            case render::InputEventType::PointerDown:
            case render::InputEventType::PointerMove:
            case render::InputEventType::PointerUp:
            case render::InputEventType::PointerScroll:
                s.pointer = event.position;
                if (event.pointerId != render::kMousePointerId) s.touchSeen = true;
                // Other ids still move the pointer and reach the UI; they only lack a held flag.
                if (event.pointerId >= 0 && event.pointerId < 16) {
                    if (event.type == render::InputEventType::PointerDown)
                        s.pointerHeld[static_cast<std::size_t>(event.pointerId)] = true;
                    if (event.type == render::InputEventType::PointerUp)
                        s.pointerHeld[static_cast<std::size_t>(event.pointerId)] = false;
                }
                // Sent after the state is updated, so a handler called from here that polls Input
                // sees this event but not those later in the frame.
                UiSystem::DispatchPointer(event);
                break;
            case render::InputEventType::AppPaused:
            case render::InputEventType::AppResumed:
                s.background = event.type == render::InputEventType::AppPaused;
                break;
            default: break;
        }
    }
    // Must come before RunActions, so that a repeat step pushed now can run in this same frame.
    RepeatHeldDirection();
    UiSystem::UpdateHover();
    Navigation::RunActions();
}

}  // namespace platform
