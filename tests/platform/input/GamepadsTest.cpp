// Game controllers as the game meets them: SDL's own controller events, pumped by a window
// under the dummy video driver, turned into engine events and per-frame input state.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/input/Gamepads.h"
#include "platform/render/Window.h"
#include "platform/ui/Input.h"

namespace {

using platform::Input;
using platform::input::Gamepads;
using platform::render::InputEvent;
using platform::render::InputEventType;
using platform::render::PadButton;

// Wires the controller source into a real window, so a test can feed SDL and read the result both
// as engine events and as input state. Each test starts with no buttons held and no events
// waiting.
class GamepadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL drops pad input while no window of the game has focus, and the dummy driver's
        // window never gets it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        window = std::make_unique<platform::render::Window>();
        pads = std::make_unique<Gamepads>();
        ASSERT_TRUE(pads->Available());
        // The window is given a plain pointer here, so the source has to stay alive until it is
        // taken off again in TearDown.
        window->SetEventSource(pads.get());
        Pump();  // whatever opening the window queued
        Input::Reset();
    }
    void TearDown() override {
        for (SDL_Joystick* joystick : virtuals) SDL_JoystickClose(joystick);
        // Detached before the controller source is destroyed, so the window is not left with a
        // dangling pointer.
        window->SetEventSource(nullptr);
        pads.reset();
        window.reset();
        Input::Reset();
    }

    // Queues a controller event directly, without a device behind it, so the id can be any number.
    // The pressed state is derived from the event type to keep the two consistent.
    static void PushButton(Uint32 type, SDL_JoystickID which, Uint8 button) {
        SDL_Event event{};
        event.type = type;
        event.cbutton.which = which;
        event.cbutton.button = button;
        event.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        // SDL_PushEvent gives 1 when the event was queued, 0 when a filter dropped it and a
        // negative number on error, so a plain truth test would not do.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    // One frame: the window's pump, then the input phase.
    std::vector<InputEvent> Pump() {
        // The pump has to come first, because BeginFrame works from the events it collected. The
        // caller gets a copy, which stays valid after later pumps.
        window->PumpEvents();
        Input::BeginFrame(window->Events());
        return {window->Events().begin(), window->Events().end()};
    }

    // Keeps the order of arrival, which the unplugging test relies on.
    static std::vector<InputEvent> OfType(const std::vector<InputEvent>& events, std::initializer_list<InputEventType> types) {
        std::vector<InputEvent> out;
        for (const InputEvent& e : events)
            for (InputEventType t : types)
                if (e.type == t) out.push_back(e);
        return out;
    }

    // A pad SDL believes is plugged in: a virtual joystick with a standard controller's
    // buttons and axes, which SDL maps as a game controller.
    int AttachVirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        // SDL checks this version and refuses a description that does not carry it.
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // Offering the full set of axes and buttons lets tests use SDL's controller constants
        // directly as the virtual device's own axis and button numbers.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test Pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        // EXPECT rather than ASSERT, since ASSERT returns without a value and this function
        // returns an int. Callers check the index again and stop there.
        EXPECT_GE(index, 0) << SDL_GetError();
        return index;
    }

    std::unique_ptr<platform::render::Window> window;
    std::unique_ptr<Gamepads> pads;
    std::vector<SDL_Joystick*> virtuals;
};

TEST_F(GamepadsTest, ControllerButtonsArriveByTheirPlaceOnThePad) {
    struct Case {
        SDL_GameControllerButton sdl;
        PadButton ours;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, PadButton::A},
        {SDL_CONTROLLER_BUTTON_B, PadButton::B},
        {SDL_CONTROLLER_BUTTON_X, PadButton::X},
        {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
        {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
        {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ours));
        // 7 is a made-up id with no pad attached. It only has to come out unchanged in padId.
        PushButton(SDL_CONTROLLERBUTTONDOWN, 7, static_cast<Uint8>(c.sdl));
        // Asks for releases as well as presses, so a stray release in the same frame would break
        // the count of one.
        auto events = OfType(Pump(), {InputEventType::PadButtonDown, InputEventType::PadButtonUp});
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].type, InputEventType::PadButtonDown);
        EXPECT_EQ(events[0].padButton, c.ours);
        EXPECT_EQ(events[0].padId, 7);
        EXPECT_TRUE(Input::GetPadButtonDown(c.ours));
        EXPECT_TRUE(Input::GetPadButton(c.ours));

        // An empty frame: nothing is pushed, so the press must stop being new while the button
        // stays held.
        Pump();  // held, no longer new
        EXPECT_FALSE(Input::GetPadButtonDown(c.ours));
        EXPECT_TRUE(Input::GetPadButton(c.ours));

        // Releasing also leaves a clean state for the next case in the loop.
        PushButton(SDL_CONTROLLERBUTTONUP, 7, static_cast<Uint8>(c.sdl));
        Pump();
        EXPECT_TRUE(Input::GetPadButtonUp(c.ours));
        EXPECT_FALSE(Input::GetPadButton(c.ours));
    }
    // Buttons the game has no name for are dropped.
    PushButton(SDL_CONTROLLERBUTTONDOWN, 7, SDL_CONTROLLER_BUTTON_TOUCHPAD);
    EXPECT_TRUE(OfType(Pump(), {InputEventType::PadButtonDown}).empty());
}

TEST_F(GamepadsTest, PadsPluggedInAndPulledOutWhileRunning) {
    const int index = AttachVirtualPad();
    ASSERT_GE(index, 0);
    // Without a mapping SDL would report a bare joystick, and no controller events would follow.
    ASSERT_TRUE(SDL_IsGameController(index)) << "SDL gave the virtual pad no controller mapping";
    auto events = OfType(Pump(), {InputEventType::PadConnected});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(pads->Count(), 1);
    EXPECT_EQ(Input::PadsConnected(), 1);
    // The instance id names this one connection, whereas the index above is a position in SDL's
    // device list. Events carry the id; detaching takes the index.
    const SDL_JoystickID id = events[0].padId;

    // Buttons pressed on the device itself come through SDL's own pipeline.
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(id);
    // SDL finds a joystick by instance id only once it has been opened, so a non-null result also
    // shows that the controller source opened the pad.
    ASSERT_NE(joystick, nullptr);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, SDL_PRESSED), 0);
    // Setting a virtual button only stores the value. The update compares it with the previous
    // state and queues the event that the pump then reads.
    SDL_JoystickUpdate();
    Pump();
    EXPECT_TRUE(Input::GetPadButtonDown(PadButton::Start));

    // Pulled out with Start held: it comes up before the pad goes.
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    events = OfType(Pump(), {InputEventType::PadButtonUp, InputEventType::PadDisconnected});
    // Nobody released Start on the device, so the release has to be produced as part of the pad's
    // removal. Otherwise the button would stay held with no pad left to let it go.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, InputEventType::PadButtonUp);
    EXPECT_EQ(events[0].padButton, PadButton::Start);
    EXPECT_EQ(events[1].type, InputEventType::PadDisconnected);
    EXPECT_EQ(events[1].padId, id);
    EXPECT_FALSE(Input::GetPadButton(PadButton::Start));
    EXPECT_EQ(pads->Count(), 0);
    EXPECT_EQ(Input::PadsConnected(), 0);
}

TEST_F(GamepadsTest, LeftStickPressesTheDpadWithAGapBeforeRelease) {
    const int index = AttachVirtualPad();
    ASSERT_GE(index, 0);
    auto connected = OfType(Pump(), {InputEventType::PadConnected});
    ASSERT_EQ(connected.size(), 1u);
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(connected[0].padId);
    ASSERT_NE(joystick, nullptr);
    // Moves one axis and runs one frame, so each call shows the input state right after that
    // movement.
    auto stick = [&](SDL_GameControllerAxis axis, Sint16 value) {
        // Inside a lambda, ASSERT leaves only the lambda, not the whole test.
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, axis, value), 0);
        SDL_JoystickUpdate();
        Pump();
    };
    struct Step {
        SDL_GameControllerAxis axis;
        Sint16 value;
        PadButton button;
        bool held;
    };
    // The steps build on each other: the same kind of value just past the release limit counts as
    // held because the stick came from beyond the press limit. That gap keeps a stick resting near
    // one limit from flickering between pressed and released.
    const Step steps[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, -Gamepads::kStickPress - 100, PadButton::DpadLeft, true},
        {SDL_CONTROLLER_AXIS_LEFTX, -Gamepads::kStickRelease - 100, PadButton::DpadLeft, true},  // in the gap
        {SDL_CONTROLLER_AXIS_LEFTX, -Gamepads::kStickRelease + 100, PadButton::DpadLeft, false},
        {SDL_CONTROLLER_AXIS_LEFTX, Gamepads::kStickPress + 100, PadButton::DpadRight, true},
        {SDL_CONTROLLER_AXIS_LEFTX, Gamepads::kStickRelease + 100, PadButton::DpadRight, true},
        {SDL_CONTROLLER_AXIS_LEFTX, 0, PadButton::DpadRight, false},
        {SDL_CONTROLLER_AXIS_LEFTY, Gamepads::kStickPress + 100, PadButton::DpadDown, true},  // y points down
        {SDL_CONTROLLER_AXIS_LEFTY, -Gamepads::kStickPress - 100, PadButton::DpadUp, true},
    };
    for (const Step& step : steps) {
        // Names the stick value in a failure message, since the steps share one check.
        SCOPED_TRACE(step.value);
        stick(step.axis, step.value);
        EXPECT_EQ(Input::GetPadButton(step.button), step.held);
    }
    // Swinging straight from down to up let go of down.
    EXPECT_FALSE(Input::GetPadButton(PadButton::DpadDown));
    // Unplugs the pad and lets the source see it go, so the device does not linger into the next
    // test.
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    Pump();
}

}  // namespace
