// The settings a song takes for its run: built from the settings table, every row the table
// marks for a run reaching its own member, and printed under the stored names.
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <sstream>
#include <string>
#include <variant>

#include "menu/OptionsV2.h"
#include "menu/RunSettings.h"
#include "menu/SettingsTable.h"
#include "support/HeadlessGame.h"

namespace {

using menu::RunSettings;
using menu::SettingDescriptor;
using menu::SettingValue;

bool InRun(const SettingDescriptor& row) { return !std::holds_alternative<std::monostate>(row.run); }

// The row's value as a run holds it.
SettingValue RunValue(const RunSettings& settings, const SettingDescriptor& row) {
    return std::visit(
        [&](auto member) -> SettingValue {
            if constexpr (std::is_same_v<decltype(member), std::monostate>) {
                ADD_FAILURE() << row.name << " is not a run setting";
                return false;
            } else {
                return settings.*member;
            }
        },
        row.run);
}

// A value of the row other than its default, within its range.
SettingValue OtherThanDefault(const SettingDescriptor& row) {
    return std::visit(
        [&](const auto& d) -> SettingValue {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, bool>) {
                return !d;
            } else if constexpr (std::is_same_v<T, int>) {
                return d < static_cast<int>(row.maximum) ? d + 1 : d - 1;
            } else if constexpr (std::is_same_v<T, float>) {
                return d < static_cast<float>(row.maximum) ? (d + static_cast<float>(row.maximum)) / 2
                                                            : (d + static_cast<float>(row.minimum)) / 2;
            } else if constexpr (std::is_same_v<T, platform::Vector3>) {
                return platform::Vector3{d.x + 1, d.y + 2, d.z};
            } else if constexpr (std::is_same_v<T, std::string>) {
                // A text row names the values it offers; the last is never the default.
                if (row.valueNames.empty() || row.valueNames.back() == d) {
                    ADD_FAILURE() << row.name << " names no value to change it to";
                    return d;
                }
                return std::string(row.valueNames.back());
            } else {
                return menu::KeyBinding{{SDLK_F5, 0}};
            }
        },
        row.defaultValue);
}

TEST(RunSettings, TakesTheTablesDefaults) {
    testing_support::HeadlessGame game;
    menu::ResetSettingsToDefaults();
    const RunSettings settings = menu::RunSettingsFromSettings();
    for (const SettingDescriptor& row : menu::Settings()) {
        if (!InRun(row)) continue;
        EXPECT_EQ(menu::SettingText(RunValue(settings, row)), menu::SettingText(row.defaultValue)) << row.name;
    }
}

// Each run setting changed alone reaches its own member and no other, and shows in the text
// under its stored name.
TEST(RunSettings, EveryRunRowOfTheTableReachesItsOwnMember) {
    testing_support::HeadlessGame game;
    int runRows = 0;
    for (const SettingDescriptor& row : menu::Settings()) {
        if (!InRun(row)) continue;
        ++runRows;
        SCOPED_TRACE(std::string(row.name));
        menu::ResetSettingsToDefaults();
        const RunSettings before = menu::RunSettingsFromSettings();
        const SettingValue changed = OtherThanDefault(row);
        menu::WriteStatic(row, changed);
        const RunSettings after = menu::RunSettingsFromSettings();

        EXPECT_NE(after, before);
        EXPECT_EQ(menu::SettingText(RunValue(after, row)), menu::SettingText(changed));
        for (const SettingDescriptor& other : menu::Settings()) {
            if (&other == &row || !InRun(other)) continue;
            EXPECT_EQ(menu::SettingText(RunValue(after, other)), menu::SettingText(RunValue(before, other)))
                << other.name << " moved with " << row.name;
        }
        const std::string text = menu::RunSettingsText(after);
        const std::string shown = std::string(row.name) + "=" + menu::SettingText(changed);
        EXPECT_NE((" " + text + " ").find(" " + shown + " "), std::string::npos) << text;
    }
    EXPECT_GT(runRows, 0);
    menu::ResetSettingsToDefaults();
}

// What the menus change between songs lands in the next run's value; a value taken earlier
// keeps what it was given.
TEST(RunSettings, IsACopyOfTheSettingsWhenTaken) {
    testing_support::HeadlessGame game;
    menu::ResetSettingsToDefaults();
    const RunSettings taken = menu::RunSettingsFromSettings();
    ASSERT_TRUE(menu::OptionsV2::SetOptionByName("enableDownscroll", "true"));
    ASSERT_TRUE(menu::OptionsV2::SetOptionByName("instVol", "0.25"));
    ASSERT_TRUE(menu::OptionsV2::SetOptionByName("keysLeft", "J"));
    EXPECT_FALSE(taken.downscroll);
    EXPECT_FLOAT_EQ(taken.instVolume, 0.75f);
    EXPECT_TRUE(taken.LaneKeys(0).Has(SDLK_a));

    const RunSettings next = menu::RunSettingsFromSettings();
    EXPECT_TRUE(next.downscroll);
    EXPECT_FLOAT_EQ(next.instVolume, 0.25f);
    EXPECT_TRUE(next.LaneKeys(0).Has(SDLK_j));
    EXPECT_FALSE(next.LaneKeys(0).Has(SDLK_a));
    std::ostringstream printed;
    printed << next;
    EXPECT_EQ(printed.str(), menu::RunSettingsText(next));
    EXPECT_NE(printed.str().find("enableDownscroll=true"), std::string::npos) << printed.str();
    EXPECT_NE(printed.str().find("keysLeft=J"), std::string::npos) << printed.str();
    menu::ResetSettingsToDefaults();
}

}  // namespace
