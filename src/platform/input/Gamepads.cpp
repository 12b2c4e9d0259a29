/*
 * Turns SDL controller events into engine pad events and keeps, for each open pad, which buttons
 * are down. Translate sorts events by type; device events open or close entries in pads_, while
 * buttons and the left stick both end in Emit, which drops repeats. The stick counts as a d-pad,
 * so both share one held flag per direction. Pads are matched by SDL's instance id, and a pad that
 * is unplugged has its held buttons released before its disconnect event is queued.
 */
#include "platform/input/Gamepads.h"

#include <utility>

#include "platform/Log.h"

namespace platform::input {
namespace {

using render::InputEventType;
using render::PadButton;

// Used both to translate buttons and, in Close, to find held ones to release, so a button that can
// be held must be listed here or it would stay down after unplugging.
constexpr std::array<std::pair<SDL_GameControllerButton, PadButton>, 15> kButtons{{
    {SDL_CONTROLLER_BUTTON_A, PadButton::A},
    {SDL_CONTROLLER_BUTTON_B, PadButton::B},
    {SDL_CONTROLLER_BUTTON_X, PadButton::X},
    {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
    {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
    {SDL_CONTROLLER_BUTTON_GUIDE, PadButton::Guide},
    {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, PadButton::LeftStick},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PadButton::RightStick},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight},
}};

// The slot in Pad::held, which has PadButton::Count entries.
std::size_t Index(PadButton button) { return static_cast<std::size_t>(button); }

// Where a stick axis points now, with a gap between press and release so a stick resting
// near the threshold does not chatter.
int StickDirection(int was, int value) {
    // Between the two thresholds the old direction stays. From rest, 15000 gives 0 and 20000 gives
    // 1; falling back to 15000 still gives 1, and 12000 gives 0. A swing straight to -20000 gives
    // -1 at once, without passing through 0.
    const int press = Gamepads::kStickPress, release = Gamepads::kStickRelease;
    if (value >= press) return 1;
    if (value <= -press) return -1;
    if (was == 1 && value > release) return 1;
    if (was == -1 && value < -release) return -1;
    return 0;
}

}  // namespace

Gamepads::Gamepads() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning(std::string("Gamepads cannot be read: ") + SDL_GetError());
        // available_ stays false, so Open does nothing and the destructor does not quit a
        // subsystem that never started.
        return;
    }
    available_ = true;
}

// Controllers are closed before the subsystem that owns them shuts down. No release or disconnect
// events are queued here.
Gamepads::~Gamepads() {
    for (Pad& pad : pads_) SDL_GameControllerClose(pad.controller);
    pads_.clear();
    if (available_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::optional<render::PadButton> Gamepads::ButtonFromSdl(int sdlButton) {
    for (const auto& [sdl, ours] : kButtons)
        if (sdl == sdlButton) return ours;
    return std::nullopt;
}

// The pointer goes into the pads_ vector, so it is good only until Open or Close changes the list.
Gamepads::Pad* Gamepads::Find(std::int32_t id) {
    for (Pad& pad : pads_)
        if (pad.id == id) return &pad;
    return nullptr;
}

void Gamepads::Translate(const SDL_Event& event, render::EventQueue& queue) {
    switch (event.type) {
        // SDL's `which` is a device index in an added event but an instance id in a removed one,
        // so the two values must not be mixed.
        case SDL_CONTROLLERDEVICEADDED: Open(event.cdevice.which, queue); break;
        case SDL_CONTROLLERDEVICEREMOVED: Close(event.cdevice.which, queue); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            Button(event.cbutton.which, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN, queue);
            break;
        case SDL_CONTROLLERAXISMOTION: Stick(event.caxis.which, event.caxis.axis, event.caxis.value, queue); break;
        default: break;
    }
}

void Gamepads::Open(int deviceIndex, render::EventQueue& queue) {
    if (!available_) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::Warning(std::string("A gamepad was plugged in but cannot be opened: ") + SDL_GetError());
        return;
    }
    // Later events name the pad by this instance id; the device index serves only for opening and
    // can shift as pads come and go.
    const std::int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (Find(id)) {
        // Opened twice (a pad present at start can be announced again): SDL counts the opens.
        SDL_GameControllerClose(controller);
        return;
    }
    // The pad starts with no button held and the stick centred; real input arrives with the events
    // that follow.
    pads_.push_back(Pad{controller, id, {}, 0, 0});
    const char* name = SDL_GameControllerName(controller);
    Log::Line(std::string("Gamepad connected: ") + (name ? name : "unnamed pad"));
    // The event is about the pad, not a button; A only fills the parameter.
    queue.Add(render::PadEvent(InputEventType::PadConnected, PadButton::A, id));
}

void Gamepads::Close(std::int32_t id, render::EventQueue& queue) {
    Pad* pad = Find(id);
    // An id that was never opened, or is already closed, queues nothing.
    if (!pad) return;
    // Buttons held on a pad pulled out must not stay down.
    for (const auto& [sdl, button] : kButtons)
        if (pad->held[Index(button)]) Emit(pad, button, false, id, queue);
    // The name has to be read while the controller is still open.
    const char* name = SDL_GameControllerName(pad->controller);
    Log::Line(std::string("Gamepad disconnected: ") + (name ? name : "unnamed pad"));
    SDL_GameControllerClose(pad->controller);
    // From here on `pad` no longer points at this pad, so only `id` may be used.
    std::erase_if(pads_, [id](const Pad& p) { return p.id == id; });
    queue.Add(render::PadEvent(InputEventType::PadDisconnected, PadButton::A, id));
}

void Gamepads::Emit(Pad* pad, PadButton button, bool down, std::int32_t id, render::EventQueue& queue) {
    if (pad) {
        // The stick and the d-pad can press the same direction: one press, one release.
        bool& held = pad->held[Index(button)];
        // If the d-pad already holds Left, pushing the stick left adds no second press, and a
        // release of a button that is not held is dropped too. Without a pad there is no state to
        // compare, so the event passes straight through.
        if (held == down) return;
        held = down;
    }
    queue.Add(render::PadEvent(down ? InputEventType::PadButtonDown : InputEventType::PadButtonUp, button, id));
}

void Gamepads::Button(std::int32_t id, int sdlButton, bool down, render::EventQueue& queue) {
    const auto button = ButtonFromSdl(sdlButton);
    // Buttons outside the table are ignored.
    if (!button) return;
    // A pad we did not open (an injected event) still counts; it just has no held state.
    Emit(Find(id), *button, down, id, queue);
}

void Gamepads::Stick(std::int32_t id, int axis, int value, render::EventQueue& queue) {
    Pad* pad = Find(id);
    // Unlike a button, a stick value means nothing without the previous direction, so events from
    // unknown pads are dropped.
    if (!pad) return;
    int* was = nullptr;
    PadButton negative{}, positive{};
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
        was = &pad->stickX;
        negative = PadButton::DpadLeft;
        positive = PadButton::DpadRight;
    } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
        // SDL's y axis points down.
        was = &pad->stickY;
        negative = PadButton::DpadUp;
        positive = PadButton::DpadDown;
    } else {
        // Only the left stick acts as a d-pad; the right stick and the triggers are ignored.
        return;
    }
    const int now = StickDirection(*was, value);
    // Axis events come in streams while a stick moves; only a change of direction goes further.
    if (now == *was) return;
    // The old direction is released before the new one is pressed. A swing from -1 to a value of
    // 25000 on the x axis queues DpadLeft up, then DpadRight down, so opposite directions are not
    // held together by the stick.
    if (*was != 0) Emit(pad, *was < 0 ? negative : positive, false, id, queue);
    if (now != 0) Emit(pad, now < 0 ? negative : positive, true, id, queue);
    *was = now;
}

}  // namespace platform::input
