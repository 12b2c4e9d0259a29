// The player's keys: binding and its refusals, the stored record, and what a damaged record
// leaves the player with.
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <string>

#include "menu/KeyBindings.h"
#include "menu/OptionsV2.h"
#include "platform/Prefs.h"
#include "support/HeadlessGame.h"
#include "support/game/SettingOverrides.h"

namespace {

using menu::KeyBinding;
using menu::OptionsV2;

// The lookup result is dereferenced unchecked, so the name must be one that FindSetting knows.
const menu::SettingDescriptor& Row(const char* name) { return *menu::FindSetting(name); }
// Slots count from zero while the refusals speak in words: slot 0 is "first key", slot 1 "second
// key".
menu::KeySlot Slot(const char* name, std::size_t slot) { return {&Row(name), slot}; }

// Walks one table of bindings over shared state, so moving or dropping a case changes what later
// ones meet. Escape, for example, is refused to Right while Pause holds it and accepted once Pause
// has gone to P.
TEST(KeyBindings, ATakenKeyIsRefusedWithWhereItIsBound) {
    testing_support::HeadlessGame game;
    OptionsV2::LoadOptionsData();
    struct Case {
        const char* row;
        std::size_t slot;
        SDL_Keycode key;
        const char* refusal;  // nullptr: bound
    };
    // In order: each case starts from what the ones before it left.
    const Case cases[] = {
        {"keysLeft", 0, SDLK_j, nullptr},                                       // a free key
        {"keysDown", 0, SDLK_j, "J is already bound to Left, first key"},     // now taken
        {"keysLeft", 1, SDLK_j, "J is already bound to Left, first key"},     // not twice in one lane either
        {"keysLeft", 0, SDLK_j, nullptr},                                       // the same key again changes nothing
        {"keysRight", 1, SDLK_ESCAPE, "Escape is already bound to Pause, first key"},
        {"keysPause", 0, SDLK_p, nullptr},                                      // pause moves...
        {"keysRight", 1, SDLK_ESCAPE, nullptr},                                 // ...and frees Escape
        {"keysUp", 0, SDLK_a, nullptr},                                         // A was freed by J
        {"keysDown", 1, SDLK_UP, "Up is already bound to Up, second key"},
        {"keysPause", 1, SDLK_SPACE, nullptr},
    };
    for (const Case& c : cases) {
        // The table runs in one loop, so a failure is told apart by row, slot and key code.
        SCOPED_TRACE(std::string(c.row) + " " + std::to_string(c.slot) + " " + std::to_string(c.key));
        const auto bound = menu::BindKey(Slot(c.row, c.slot), c.key);
        if (!c.refusal) {
            EXPECT_TRUE(bound.Ok()) << bound.Error().message;
        } else {
            // Fatal, because the next line reads Error(), which only a refused result has.
            ASSERT_FALSE(bound.Ok());
            EXPECT_EQ(bound.Error().message, c.refusal);
        }
    }
    // Lanes are indexed Left, Down, Up, Right. Left's first slot went from A to J; its second
    // still holds the Left arrow because J was refused there.
    EXPECT_EQ(OptionsV2::laneKeys[0], (KeyBinding{{SDLK_j, SDLK_LEFT}}));
    EXPECT_EQ(OptionsV2::laneKeys[1], (KeyBinding{{SDLK_s, SDLK_DOWN}})) << "refusals change nothing";
    EXPECT_EQ(OptionsV2::laneKeys[2], (KeyBinding{{SDLK_a, SDLK_UP}}));
    // Escape took the second slot in the case after Pause let go of it, while D in the first slot
    // was not touched.
    EXPECT_EQ(OptionsV2::laneKeys[3], (KeyBinding{{SDLK_d, SDLK_ESCAPE}}));
    EXPECT_EQ(OptionsV2::pauseKeys, (KeyBinding{{SDLK_p, SDLK_SPACE}}));

    menu::ResetKeyBindings();
    EXPECT_EQ(OptionsV2::laneKeys[0], (KeyBinding{{SDLK_a, SDLK_LEFT}}));
    EXPECT_EQ(OptionsV2::laneKeys[2], (KeyBinding{{SDLK_w, SDLK_UP}}));
    // A key code of 0 marks an empty slot: by default Pause has Escape and no second key.
    EXPECT_EQ(OptionsV2::pauseKeys, (KeyBinding{{SDLK_ESCAPE, 0}}));
}

// Round trip through the stored record: three bindings are saved, the text is checked, the
// settings in memory are wiped, and loading must bring the bindings back.
TEST(KeyBindings, StoredByNameAndReadBack) {
    testing_support::HeadlessGame game;
    OptionsV2::LoadOptionsData();
    ASSERT_TRUE(menu::BindKey(Slot("keysLeft", 0), SDLK_j).Ok());
    ASSERT_TRUE(menu::BindKey(Slot("keysPause", 1), SDLK_KP_5).Ok());
    ASSERT_TRUE(menu::BindKey(Slot("keysRight", 1), SDLK_COMMA).Ok());
    ASSERT_TRUE(OptionsV2::SaveCurrentOptions());
    const std::string stored = platform::Prefs::Shared().GetString("optionsdata");
    // A row is stored as a list of key names, first slot first. Only slot 0 was bound here, yet
    // the untouched second key is written as well.
    EXPECT_NE(stored.find("\"keysLeft\":[\"J\",\"Left\"]"), std::string::npos) << stored;
    EXPECT_NE(stored.find("\"keysPause\":[\"Escape\",\"Keypad 5\"]"), std::string::npos) << stored;
    // The comma key's name is a comma itself. As a separate string in the list it can't be
    // mistaken for a separator.
    EXPECT_NE(stored.find("\"keysRight\":[\"D\",\",\"]"), std::string::npos) << stored;

    // Puts the defaults back in memory, so that J, Keypad 5 and the comma seen after loading can
    // only have come from the record.
    menu::ResetSettingsToDefaults();
    OptionsV2::LoadOptionsData();
    EXPECT_EQ(OptionsV2::laneKeys[0], (KeyBinding{{SDLK_j, SDLK_LEFT}}));
    EXPECT_EQ(OptionsV2::laneKeys[3], (KeyBinding{{SDLK_d, SDLK_COMMA}}));
    EXPECT_EQ(OptionsV2::pauseKeys, (KeyBinding{{SDLK_ESCAPE, SDLK_KP_5}}));
    // A record with usable keys must load without any log line about bindings.
    EXPECT_EQ(game.LogText().find("key binding"), std::string::npos) << game.LogText();
}

TEST(KeyBindings, AnUnusableStoredBindingFallsBackWithALogLine) {
    struct Case {
        const char* stored;   // members of the record
        KeyBinding left;      // what the Left lane ends with
        KeyBinding down;
        // Searched for as a part of the log, so some cases give only the start of the line and
        // leave out the outcome.
        const char* logged;   // nullptr: nothing to say
    };
    // The default keys of both lanes, expected wherever the stored row is rejected or not present.
    const KeyBinding left{{SDLK_a, SDLK_LEFT}}, down{{SDLK_s, SDLK_DOWN}};
    // One bad name rejects the whole row: "Nope","A" gives the default A,Left. A single name is
    // fine and leaves slot two empty. For keys bound twice, Left is served before Down: with
    // S,Left stored, Down loses S and its arrow key moves up to the first slot, {Down, 0}; with
    // S,Down stored, it loses both and ends as {0, 0}.
    const Case cases[] = {
        {"\"keysLeft\":[\"J\"]", {{SDLK_j, 0}}, down, nullptr},
        {"\"keysLeft\":[\"Nope\",\"A\"]", left, down, "keysLeft [\"Nope\",\"A\"] -> A,Left (the default)"},
        {"\"keysLeft\":\"A\"", left, down, "keysLeft \"A\" -> A,Left"},
        {"\"keysLeft\":[]", left, down, "keysLeft [] -> A,Left"},
        {"\"keysLeft\":[\"J\",\"J\"]", left, down, "keysLeft [\"J\",\"J\"] -> A,Left"},
        {"\"keysLeft\":[\"J\",\"K\",\"L\"]", left, down, "keysLeft [\"J\",\"K\",\"L\"]"},
        {"\"keysLeft\":[97]", left, down, "keysLeft [97]"},
        {"\"keysLeft\":[\"\"]", left, down, "keysLeft [\"\"]"},
        // Bound twice by a hand-edited record: the first binding keeps the key.
        {"\"keysLeft\":[\"S\",\"Left\"]", {{SDLK_s, SDLK_LEFT}}, {{SDLK_DOWN, 0}},
         "keysDown S,Down -> Down (a key bound twice)"},
        {"\"keysLeft\":[\"S\",\"Down\"]", {{SDLK_s, SDLK_DOWN}}, {{0, 0}}, "keysDown S,Down -> no key (a key bound twice)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Created anew for each case, so that the log searched below is this case's own.
        testing_support::HeadlessGame game;
        // A volume stands ahead of the key row to show that a damaged row costs only itself.
        const std::string record = std::string("{\"instVol\":0.5,") + c.stored + "}";
        platform::Prefs::Shared().SetString("optionsdata", record);
        OptionsV2::LoadOptionsData();
        EXPECT_EQ(OptionsV2::laneKeys[0], c.left);
        EXPECT_EQ(OptionsV2::laneKeys[1], c.down);
        EXPECT_FLOAT_EQ(OptionsV2::instVolume, 0.5f) << "the rest of the record is read";
        if (c.logged) {
            EXPECT_NE(game.LogText().find("Stored key binding unusable"), std::string::npos) << game.LogText();
            EXPECT_NE(game.LogText().find(c.logged), std::string::npos) << game.LogText();
        } else {
            // Matches part of the general message checked above, so a complaint about any row
            // would fail this case.
            EXPECT_EQ(game.LogText().find("key binding"), std::string::npos) << game.LogText();
        }
        EXPECT_EQ(platform::Prefs::Shared().GetString("optionsdata"), record) << "loading writes nothing back";
    }
}

TEST(KeyBindings, OptionsOnTheCommandLine) {
    testing_support::HeadlessGame game;
    OptionsV2::LoadOptionsData();
    // Each entry is a setting, the text given for it and the expected refusal, or nullptr if it is
    // taken. Order counts: J,Left is set first, and the four refused values after it must leave
    // that binding as it was.
    const testing_support::SettingOverride cases[] = {
        {"keysLeft", "J,Left", nullptr},
        {"keysLeft", "S", "keysLeft: S is already bound to Down, first key"},
        {"keysLeft", "Nope", "keysLeft takes one or two key names"},
        {"keysLeft", "J,J", "keysLeft takes one or two key names"},
        {"keysLeft", "", "keysLeft takes one or two key names"},
        {"keysPause", ",", nullptr},          // the comma key
        {"keysRight", "D,Keypad 6", nullptr},
        {"onScreenControls", "2", nullptr},
        {"onScreenControls", "3", "onScreenControls must be from 0 to 2"},
    };
    testing_support::ExpectSettingOverrides(cases);
    EXPECT_EQ(OptionsV2::laneKeys[0], (KeyBinding{{SDLK_j, SDLK_LEFT}}));
    // A lone comma is read as a key name, although a comma also parts two names as in "J,Left".
    // The second slot stays empty.
    EXPECT_EQ(OptionsV2::pauseKeys, (KeyBinding{{SDLK_COMMA, 0}}));
    EXPECT_EQ(OptionsV2::laneKeys[3], (KeyBinding{{SDLK_d, SDLK_KP_6}}));
    // The accepted "2" is Off; the "3" after it was refused and did not replace it.
    EXPECT_EQ(OptionsV2::OnScreenControlsMode(), menu::OnScreenControls::Off);
    // The text form is the same one the command line took, so it can be given back as an option.
    EXPECT_EQ(menu::SettingText(OptionsV2::laneKeys[3]), "D,Keypad 6");
}

}  // namespace
