#include "platform/ui/Input.h"

#include "platform/StaticReset.h"
#include "platform/ui/Navigation.h"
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
};

State& S() {
    static State state;
    return state;
}

std::size_t Index(render::Key key) { return static_cast<std::size_t>(key) & 15u; }

// The keys that walk the menus. Held arrows repeat, so a long list can be run down.
void Navigate(const render::InputEvent& event) {
    switch (event.key) {
        case render::Key::Up: Navigation::Push(NavAction::Up); break;
        case render::Key::Down: Navigation::Push(NavAction::Down); break;
        case render::Key::Left: Navigation::Push(NavAction::Left); break;
        case render::Key::Right: Navigation::Push(NavAction::Right); break;
        case render::Key::Enter:
            if (!event.repeat) Navigation::Push(NavAction::Confirm);
            break;
        case render::Key::Escape:
            if (!event.repeat) Navigation::Push(NavAction::Back);
            break;
        default: break;
    }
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

void Input::Reset() {
    S() = State{};
    UiSystem::Reset();
}

void Input::BeginFrame(std::span<const render::InputEvent> events) {
    State& s = S();
    s.down.fill(false);
    s.up.fill(false);
    for (const render::InputEvent& event : events) {
        switch (event.type) {
            case render::InputEventType::KeyDown:
                Navigate(event);
                if (event.repeat || event.key == Key::Other) break;
                s.down[Index(event.key)] = true;
                s.held[Index(event.key)] = true;
                break;
            case render::InputEventType::KeyUp:
                if (event.key == Key::Other) break;
                s.up[Index(event.key)] = true;
                s.held[Index(event.key)] = false;
                break;
            case render::InputEventType::PointerDown:
            case render::InputEventType::PointerMove:
            case render::InputEventType::PointerUp:
            case render::InputEventType::PointerScroll:
                s.pointer = event.position;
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
    UiSystem::UpdateHover();
    Navigation::RunActions();
}

}  // namespace platform
