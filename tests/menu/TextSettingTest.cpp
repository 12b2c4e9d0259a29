// Text settings: a row's own check decides what --option and the stored record may hold, so a
// bad text is refused with the reason, and a bad stored one falls back without touching the store.
#include <gtest/gtest.h>

#include "menu/OptionsV2.h"
#include "menu/RunSettings.h"
#include "menu/ScrollSpeed.h"
#include "menu/SettingsPage.h"
#include "menu/SettingsTable.h"
#include "platform/Prefs.h"
#include "support/HeadlessGame.h"
#include "support/game/SettingOverrides.h"

using menu::OptionsData;
using menu::OptionsV2;

// Runs each text through SetOption and compares both outcomes: an accepted text is stored in its
// one written form, a refused one leaves the value alone and returns a message.
TEST(TextSetting, OverridesAreNormalisedOrRefusedWithTheReason) {
    testing_support::HeadlessGame game;
    // Letters are lowered, trailing zeros dropped and multiples rounded to two decimals, so x1.333
    // becomes x1.33. Both ends of each range are taken (x0.25, x5, c200, c3000) and the nearest
    // values outside refused. Travel times must be whole, and a trailing space is not trimmed.
    const struct {
        const char* given;
        const char* kept;  // nullptr: refused
    } cases[] = {
        {"chart", "chart"}, {"CHART", "chart"}, {"x1.50", "x1.5"}, {"X2", "x2"},     {"x0.25", "x0.25"},
        {"x5", "x5"},       {"x1.333", "x1.33"}, {"c200", "c200"}, {"C3000", "c3000"}, {"x0.2", nullptr},
        {"x5.01", nullptr}, {"c199", nullptr},  {"c3001", nullptr}, {"c500.5", nullptr}, {"x", nullptr},
        {"", nullptr},      {"fast", nullptr},  {"xinf", nullptr},  {"xnan", nullptr},  {"x1.5 ", nullptr},
        {"c-500", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        // No case expects x3, so a value that was wrongly changed, or wrongly left as it was,
        // shows up.
        OptionsV2::scrollSpeed = "x3";
        const auto set = OptionsV2::SetOption("scrollSpeed", c.given);
        if (c.kept) {
            ASSERT_TRUE(set.Ok()) << set.Error().message;
            EXPECT_EQ(OptionsV2::scrollSpeed, c.kept);
        } else {
            ASSERT_FALSE(set.Ok());
            // The whole message is compared, with the text exactly as it was given between the
            // quotes; for the empty text it ends in two quotes.
            EXPECT_EQ(set.Error().message, std::string("scrollSpeed takes chart, a multiple from x0.25 to x5 or a travel "
                                                       "time from c200 to c3000 (ms), not \"") +
                                               c.given + "\"");
            EXPECT_EQ(OptionsV2::scrollSpeed, "x3") << "a refused text changes nothing";
        }
    }
}

TEST(TextSetting, StoredAsAJsonStringAndABadOneReadsAsTheDefault) {
    testing_support::HeadlessGame game;
    // Each stored value is a piece of JSON, quotes included. A number and an array have the wrong
    // type for this row. The last one has a NUL after c450: a reader that stopped at the NUL would
    // wrongly accept it.
    const struct {
        const char* stored;
        const char* read;
    } cases[] = {
        {"\"c450\"", "c450"}, {"\"X1.50\"", "x1.5"}, {"\"warp\"", "chart"},
        {"7", "chart"},       {"[\"x2\"]", "chart"}, {"\"c450\\u0000\"", "chart"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // arrowPos comes after the tested member, so it is read only if a bad scrollSpeed does not
        // end the reading of the record.
        const std::string record = std::string("{\"scrollSpeed\":") + c.stored + ",\"arrowPos\":2}";
        platform::Prefs::Shared().SetString("optionsdata", record);
        OptionsV2::LoadOptionsData();
        EXPECT_EQ(OptionsV2::scrollSpeed, c.read);
        EXPECT_EQ(OptionsV2::arrowPosition, 2) << "the rest of the record still reads";
        EXPECT_EQ(platform::Prefs::Shared().GetString("optionsdata"), record) << "loading writes nothing back";
    }
    // The log gathers over the whole loop, so the line written for the "warp" case is still found
    // here.
    EXPECT_NE(game.LogText().find("scrollSpeed \"warp\" -> chart"), std::string::npos) << game.LogText();

    ASSERT_TRUE(OptionsV2::SetOption("scrollSpeed", "c700").Ok());
    OptionsV2::SaveCurrentOptions();
    EXPECT_NE(platform::Prefs::Shared().GetString("optionsdata").find("\"scrollSpeed\":\"c700\""), std::string::npos);
    // The reset changes the values in memory but not the store, so the load after it brings c700
    // back.
    menu::ResetSettingsToDefaults();
    EXPECT_EQ(OptionsV2::scrollSpeed, "chart");
    OptionsV2::LoadOptionsData();
    EXPECT_EQ(OptionsV2::scrollSpeed, "c700");

    // A text that is not valid for its row never reaches the store either.
    OptionsData data;
    // Written out as it is, this text would close the string and the object and begin another one.
    // ToJson checks it against its row and writes the default in its place.
    data.scrollSpeed = "\"},{\"";
    EXPECT_NE(data.ToJson().find("\"scrollSpeed\":\"chart\""), std::string::npos) << data.ToJson();
}

TEST(TextSetting, ARunCarriesItAndShowsItAsAnOption) {
    testing_support::HeadlessGame game;
    menu::ResetSettingsToDefaults();
    // The leading space in the searched text makes sure the setting stands as a word of its own
    // and is not the end of a longer name.
    EXPECT_NE(menu::RunSettingsText(menu::RunSettingsFromSettings()).find(" scrollSpeed=chart"), std::string::npos);
    ASSERT_TRUE(OptionsV2::SetOption("scrollSpeed", "C500").Ok());
    const menu::RunSettings run = menu::RunSettingsFromSettings();
    EXPECT_EQ(run.scrollSpeed, "c500");
    EXPECT_NE(menu::RunSettingsText(run).find(" scrollSpeed=c500"), std::string::npos) << menu::RunSettingsText(run);
    // The settings are static and outlive the game object, so without this a later test in the
    // same process would begin with c500.
    menu::ResetSettingsToDefaults();
}

// The panel's stepper offers only texts that are already in their one written form, so a step
// and a save never disagree about the value.
TEST(TextSetting, TheScrollSpeedStepsAreNormalAndInOrder) {
    const auto steps = menu::ScrollSpeedSteps();
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), "chart");
    // Both start at zero, below any valid step, so the first multiple and the first travel time
    // pass the comparison. "chart" is neither kind and falls through both branches.
    double lastMultiple = 0;
    int lastTravel = 0;
    for (const std::string_view step : steps) {
        SCOPED_TRACE(std::string(step));
        const auto normal = menu::NormaliseScrollSpeed(step);
        ASSERT_TRUE(normal.Ok());
        EXPECT_EQ(normal.Value(), step);
        const menu::ScrollSpeed speed = menu::ParseScrollSpeed(step).Value();
        if (speed.kind == menu::ScrollSpeed::Kind::Multiple) {
            // lastTravel leaves zero at the first travel time, so any multiple listed after that
            // fails here.
            EXPECT_EQ(lastTravel, 0) << "multiples come before travel times";
            EXPECT_GT(speed.multiple, lastMultiple);
            lastMultiple = speed.multiple;
        } else if (speed.kind == menu::ScrollSpeed::Kind::Constant) {
            EXPECT_GT(speed.travelMs, lastTravel);
            lastTravel = speed.travelMs;
        }
    }
}

// The options page's steppers: a number by its step within the range, a text along its value
// names (a typed-in text the list does not hold starts again from the first), a switch over.
TEST(SettingsPage, StepsStayInRangeAndOnTheirValues) {
    using menu::SettingValue;
    const auto& speed = *menu::FindSetting("scrollSpeed");
    const auto& cover = *menu::FindSetting("laneCover");
    const auto& background = *menu::FindSetting("laneBackground");
    const auto& flashing = *menu::FindSetting("reducedFlashing");
    // For a text row the step is one place in the list: x5 is followed by c200, and both ends
    // hold. Numbers are cut to the range: 95 + 5 is 100, 3 - 5 is 0 and 0.95 + 0.1 is 1.0. A
    // switch changes over whichever direction is given.
    const struct {
        const menu::SettingDescriptor* row;
        SettingValue from;
        int direction;
        double step;
        SettingValue to;
    } cases[] = {
        {&speed, std::string("chart"), 1, 1, std::string("x0.25")},
        {&speed, std::string("x5"), 1, 1, std::string("c200")},
        {&speed, std::string("c3000"), 1, 1, std::string("c3000")},
        {&speed, std::string("chart"), -1, 1, std::string("chart")},
        {&speed, std::string("x1.1"), 1, 1, std::string("chart")},
        {&cover, 95, 1, 5, 100},
        {&cover, 100, 1, 5, 100},
        {&cover, 3, -1, 5, 0},
        {&background, 0.0f, 1, 0.1, 0.1f},
        {&background, 0.3f, 1, 0.1, 0.4f},
        {&background, 0.95f, 1, 0.1, 1.0f},
        {&flashing, false, 1, 1, true},
        {&flashing, true, -1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.row->name) + " from " + menu::SettingText(c.from));
        // The written forms are compared, so a sum such as 0.3f + 0.1 is held to the text it shows
        // and not to the last bit of a float.
        EXPECT_EQ(menu::SettingText(menu::SteppedSetting(*c.row, c.from, c.direction, c.step)), menu::SettingText(c.to));
    }
    // A fraction is shown as a percentage without being told to, a whole number takes the unit the
    // caller passes, and a choice is shown by its name.
    EXPECT_EQ(menu::ShownSetting(background, 0.4f), "40%");
    EXPECT_EQ(menu::ShownSetting(cover, 35, "%"), "35%");
    EXPECT_EQ(menu::ShownSetting(*menu::FindSetting("laneCoverSide"), 1), "entry");
}
