#include "platform/ui/Input.h"

#include <algorithm>

#include "platform/StaticReset.h"
#include "platform/ui/UiSystem.h"

namespace platform {
namespace {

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
    std::size_t keycodesDownCount = 0;
    std::array<std::int32_t, Input::kMaxKeysPerFrame> keycodesUp{};
    std::size_t keycodesUpCount = 0;
    static constexpr std::size_t kPadButtons = static_cast<std::size_t>(render::PadButton::Count);
    std::array<bool, kPadButtons> padDown{};
    std::array<bool, kPadButtons> padUp{};
    std::array<bool, kPadButtons> padHeld{};
    int padsConnected = 0;
    bool touchSeen = false;
};

State& S() {
    static State state;
    return state;
}

std::size_t Index(render::Key key) { return static_cast<std::size_t>(key) & 15u; }
std::size_t PadIndex(render::PadButton button) {
    return std::min(static_cast<std::size_t>(button), static_cast<std::size_t>(render::PadButton::Count) - 1);
}

template <std::size_t N>
bool Contains(const std::array<std::int32_t, N>& list, std::size_t count, std::int32_t keycode) {
    return keycode != 0 && std::find(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count), keycode) !=
                               list.begin() + static_cast<std::ptrdiff_t>(count);
}

template <std::size_t N>
void Append(std::array<std::int32_t, N>& list, std::size_t& count, std::int32_t keycode) {
    if (count < N) list[count++] = keycode;
}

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
bool Input::GetKeycode(std::int32_t keycode) { return Contains(S().keycodesHeld, S().keycodesHeld.size(), keycode); }
std::span<const std::int32_t> Input::KeycodesDown() { return {S().keycodesDown.data(), S().keycodesDownCount}; }

bool Input::GetPadButtonDown(PadButton button) { return S().padDown[PadIndex(button)]; }
bool Input::GetPadButtonUp(PadButton button) { return S().padUp[PadIndex(button)]; }
bool Input::GetPadButton(PadButton button) { return S().padHeld[PadIndex(button)]; }
int Input::PadsConnected() { return S().padsConnected; }
bool Input::TouchSeen() { return S().touchSeen; }

void Input::Reset() {
    S() = State{};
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
    for (const render::InputEvent& event : events) {
        switch (event.type) {
            case render::InputEventType::KeyDown:
                if (event.repeat) break;
                if (event.keycode != 0) {
                    Append(s.keycodesDown, s.keycodesDownCount, event.keycode);
                    Hold(s, event.keycode, true);
                }
                if (event.key == Key::Other) break;
                s.down[Index(event.key)] = true;
                s.held[Index(event.key)] = true;
                break;
            case render::InputEventType::KeyUp:
                if (event.keycode != 0) {
                    Append(s.keycodesUp, s.keycodesUpCount, event.keycode);
                    Hold(s, event.keycode, false);
                }
                if (event.key == Key::Other) break;
                s.up[Index(event.key)] = true;
                s.held[Index(event.key)] = false;
                break;
            case render::InputEventType::PadButtonDown:
                s.padDown[PadIndex(event.padButton)] = true;
                s.padHeld[PadIndex(event.padButton)] = true;
                break;
            case render::InputEventType::PadButtonUp:
                s.padUp[PadIndex(event.padButton)] = true;
                s.padHeld[PadIndex(event.padButton)] = false;
                break;
            case render::InputEventType::PadConnected: ++s.padsConnected; break;
            case render::InputEventType::PadDisconnected: s.padsConnected = std::max(0, s.padsConnected - 1); break;
            case render::InputEventType::PointerDown:
            case render::InputEventType::PointerMove:
            case render::InputEventType::PointerUp:
                s.pointer = event.position;
                if (event.pointerId != render::kMousePointerId) s.touchSeen = true;
                if (event.pointerId >= 0 && event.pointerId < 16) {
                    if (event.type == render::InputEventType::PointerDown)
                        s.pointerHeld[static_cast<std::size_t>(event.pointerId)] = true;
                    if (event.type == render::InputEventType::PointerUp)
                        s.pointerHeld[static_cast<std::size_t>(event.pointerId)] = false;
                }
                UiSystem::DispatchPointer(event);
                break;
            case render::InputEventType::AppPaused:
            case render::InputEventType::AppResumed:
                s.background = event.type == render::InputEventType::AppPaused;
                break;
            default: break;
        }
    }
}

}  // namespace platform
