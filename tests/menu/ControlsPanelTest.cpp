// The controls panel on the demo content, driven as a player would: a slot picked by a click or
// by Enter, then keys pressed, refused, cancelled and reset.
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "menu/ControlsPanel.h"
#include "menu/MenuFixture.h"
#include "menu/OptionsV2.h"
#include "platform/Prefs.h"
#include "platform/ui/Navigation.h"

namespace {

using menu::KeyBinding;
using menu::OptionsV2;
using platform::render::InputEventType;

// Drives the controls panel inside the whole menu: OpenControls walks there from the main menu,
// and Key sends real key events through the media backend. Results are read from the static
// bindings in OptionsV2, the slot labels, the panel's message and the stored options. The steps
// within a test build on each other, since a key bound early is what makes a later press a taken
// one.
class ControlsPanelTest : public menu_test::MenuFixture {
protected:
    void OpenControls() {
        OpenMenu();
        ASSERT_TRUE(Press("Options"));
        Rest();
        ASSERT_TRUE(Press("Controls"));
        Rest();
        ASSERT_TRUE(Menu()->options.Controls->ActiveSelf());
    }
    // Waits at most 300 frames for the panels to stop sliding. A failed ASSERT here leaves only
    // this helper, not the test that called it.
    void Rest() { ASSERT_TRUE(game_.RunUntil([this] { return !Menu()->PanelsMoving(); }, 300)); }
    menu::ControlsPanel& Panel() { return *Menu()->options.Controls->GetComponent<menu::ControlsPanel>(); }
    // Queues the press and the release together, so no key stays held into the next call, then
    // steps two frames for the panel to act on them.
    void Key(SDL_Keycode code) {
        media_->PushEvent(platform::render::KeyEvent(InputEventType::KeyDown, platform::render::KeyFromKeycode(code), code));
        media_->PushEvent(platform::render::KeyEvent(InputEventType::KeyUp, platform::render::KeyFromKeycode(code), code));
        Step(2);
    }
};

TEST_F(ControlsPanelTest, PickASlotPressAKeyAndTakenKeysAreRefused) {
    OpenControls();
    EXPECT_EQ(TextOf("Controls Left 1"), "A");
    // The dash marks a slot without a key, held as keycode 0 in the binding.
    EXPECT_EQ(TextOf("Controls Pause 2"), "-");

    ASSERT_TRUE(Press("Controls Left 1"));
    Step();
    ASSERT_TRUE(Panel().Waiting());
    EXPECT_NE(TextOf("Controls Left 1").find("press a key"), std::string::npos);
    Key(SDLK_j);
    EXPECT_FALSE(Panel().Waiting());
    // A binding is a pair of keys: the picked slot changes and the arrow in the second slot stays.
    EXPECT_EQ(OptionsV2::laneKeys[0], (KeyBinding{{SDLK_j, SDLK_LEFT}}));
    EXPECT_EQ(TextOf("Controls Left 1"), "J");
    EXPECT_EQ(Panel().MessageText(), "Left, first key is now J.");

    // Taken: refused with where, and the slot keeps waiting for another key.
    ASSERT_TRUE(Press("Controls Down 1"));
    Key(SDLK_j);
    EXPECT_EQ(Panel().MessageText(), "J is already bound to Left, first key. Press another key.");
    EXPECT_TRUE(Panel().Waiting());
    // Second slots are searched for a taken key as well as first ones. The arrow also moves the
    // selection in menus, which it must not do while a slot waits.
    Key(SDLK_UP);
    EXPECT_EQ(Panel().MessageText(), "Up is already bound to Up, second key. Press another key.");
    Key(SDLK_k);
    EXPECT_EQ(OptionsV2::laneKeys[1], (KeyBinding{{SDLK_k, SDLK_DOWN}}));
    EXPECT_TRUE(Menu()->options.Controls->ActiveSelf()) << "the arrows pressed to bind did not walk away";

    // Escape stops waiting, and does not leave the panel.
    ASSERT_TRUE(Press("Controls Right 2"));
    Key(SDLK_ESCAPE);
    EXPECT_FALSE(Panel().Waiting());
    EXPECT_EQ(OptionsV2::laneKeys[3], (KeyBinding{{SDLK_d, SDLK_RIGHT}}));
    Rest();
    EXPECT_TRUE(Menu()->options.Controls->ActiveSelf());
    // On a pause slot Escape is a key: here the one pause already has.
    ASSERT_TRUE(Press("Controls Pause 2"));
    Key(SDLK_ESCAPE);
    EXPECT_EQ(Panel().MessageText(), "Escape is already bound to Pause, first key. Press another key.");
    // The refusal left the slot waiting, so P lands in it without the slot being picked again.
    Key(SDLK_p);
    EXPECT_EQ(OptionsV2::pauseKeys, (KeyBinding{{SDLK_ESCAPE, SDLK_p}}));

    ASSERT_TRUE(Press("On-screen Off"));
    EXPECT_EQ(OptionsV2::OnScreenControlsMode(), menu::OnScreenControls::Off);

    // Leaving stores the keys; Reset then puts them back.
    ASSERT_TRUE(Press("Controls Back"));
    Rest();
    EXPECT_FALSE(Menu()->options.Controls->ActiveSelf());
    EXPECT_TRUE(Menu()->options.Options->ActiveSelf());
    // Read only after the panel was left, which is when the changes are stored. Keys are kept by
    // name, the on-screen mode by its number, 2 for Off.
    const std::string stored = platform::Prefs::Shared().GetString("optionsdata");
    EXPECT_NE(stored.find("\"keysLeft\":[\"J\",\"Left\"]"), std::string::npos) << stored;
    EXPECT_NE(stored.find("\"keysPause\":[\"Escape\",\"P\"]"), std::string::npos) << stored;
    EXPECT_NE(stored.find("\"onScreenControls\":2"), std::string::npos) << stored;

    ASSERT_TRUE(Press("Controls"));
    Rest();
    ASSERT_TRUE(Press("Controls Reset"));
    // Reset takes effect at once, without leaving the panel, and empties the second pause slot
    // again.
    EXPECT_EQ(OptionsV2::laneKeys[0], (KeyBinding{{SDLK_a, SDLK_LEFT}}));
    EXPECT_EQ(OptionsV2::laneKeys[1], (KeyBinding{{SDLK_s, SDLK_DOWN}}));
    EXPECT_EQ(OptionsV2::pauseKeys, (KeyBinding{{SDLK_ESCAPE, 0}}));
    EXPECT_EQ(TextOf("Controls Left 1"), "A");
}

TEST_F(ControlsPanelTest, TheEnterThatPicksASlotIsNotItsKey) {
    OpenControls();
    auto* slot = Object("Controls Left 1").GetComponent<platform::PointerTarget>();
    // Selects the slot as keyboard navigation would, so that Enter presses it and no click is
    // involved.
    ASSERT_TRUE(platform::Navigation::Select(slot));
    Key(SDLK_RETURN);
    ASSERT_TRUE(Panel().Waiting()) << "Enter picked the slot";
    // Had the panel also taken the press that picked the slot, the left lane would hold Return
    // here already.
    EXPECT_EQ(OptionsV2::laneKeys[0], (KeyBinding{{SDLK_a, SDLK_LEFT}}));
    Key(SDLK_RETURN);  // now it is the key
    EXPECT_FALSE(Panel().Waiting());
    EXPECT_EQ(OptionsV2::laneKeys[0], (KeyBinding{{SDLK_RETURN, SDLK_LEFT}}));
    EXPECT_TRUE(Menu()->options.Controls->ActiveSelf());
}

}  // namespace
