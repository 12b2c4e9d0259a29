#pragma once

// Game controllers, through SDL's game controller interface (any pad SDL has a mapping for
// reads as an Xbox-style pad), plugged in and out while the game runs.
//
// How the game reads them: not through this class. The window hands SDL's controller events
// here (Window::SetEventSource, wired by the media backend), and they come out as engine input
// events in the frame's event list:
//   PadConnected / PadDisconnected   a pad arrived or left (`padId`)
//   PadButtonDown / PadButtonUp      `padButton` on `padId`
// which platform::Input turns into per-frame state, read like keys:
//   Input::GetPadButtonDown(PadButton::DpadLeft)   went down this frame on any pad
//   Input::GetPadButton / GetPadButtonUp           held / came up
//   Input::PadsConnected()                         how many pads are plugged in
// The left stick pushed most of the way in a direction also presses that d-pad button, so a
// pad without a usable d-pad still walks menus and plays. Tests inject SDL controller events
// with SDL_PushEvent and pump a window under the dummy video driver, or push engine events
// (render::PadEvent) directly.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/InputEvent.h"
#include "platform/render/Window.h"

namespace platform::input {

class Gamepads final : public render::EventSource {
public:
    // Starts SDL's game controller subsystem. Pads already plugged in arrive as device-added
    // events on the first pump. Without the subsystem the game is keyboard-only: logged, and
    // Available() says so.
    Gamepads();
    ~Gamepads() override;
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    bool Available() const { return available_; }
    // Pads open now.
    int Count() const { return static_cast<int>(pads_.size()); }

    // Main thread, from the window's pump: controller events become engine events in `queue`;
    // anything else is ignored.
    void Translate(const SDL_Event& event, render::EventQueue& queue) override;

    // Our name of an SDL_GameControllerButton, or nothing for buttons the game does not read
    // (paddles, touchpad, misc).
    static std::optional<render::PadButton> ButtonFromSdl(int sdlButton);

    // How far the left stick must go to press a d-pad direction, and back to release it.
    static constexpr int kStickPress = 20000;
    static constexpr int kStickRelease = 12000;

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        std::int32_t id = -1;
        std::array<bool, static_cast<std::size_t>(render::PadButton::Count)> held{};
        // The d-pad directions the stick is pressing: -1, 0 or +1 on each axis.
        int stickX = 0;
        int stickY = 0;
    };

    Pad* Find(std::int32_t id);
    void Open(int deviceIndex, render::EventQueue& queue);
    void Close(std::int32_t id, render::EventQueue& queue);
    void Button(std::int32_t id, int sdlButton, bool down, render::EventQueue& queue);
    void Stick(std::int32_t id, int axis, int value, render::EventQueue& queue);
    void Emit(Pad* pad, render::PadButton button, bool down, std::int32_t id, render::EventQueue& queue);

    bool available_ = false;
    std::vector<Pad> pads_;
};

}  // namespace platform::input
