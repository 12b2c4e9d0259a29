// The music rate goes in steps: --option takes only a step, a stored value off the steps (a hand
// edit, another build) reads as the nearest, and the panel's buttons walk the steps to the ends.
#include <gtest/gtest.h>

#include "menu/MusicRate.h"
#include "menu/OptionsV2.h"
#include "menu/RunSettings.h"
#include "menu/SettingsTable.h"
#include "platform/Prefs.h"
#include "support/HeadlessGame.h"

using menu::OptionsV2;

TEST(MusicRateSetting, OverridesTakeOnlyStepsInRange) {
    testing_support::HeadlessGame game;
    const struct {
        const char* given;
        // Zero can stand for a refusal because it lies outside the accepted range of 0.5 to 2.
        float kept;  // 0: refused
        const char* reason;
    } cases[] = {
        {"1.5", 1.5f, nullptr},
        {"0.5", 0.5f, nullptr},
        {"2", 2.0f, nullptr},
        {"1.05", 1.05f, nullptr},
        {"0.85", 0.85f, nullptr},
        {"1.52", 0, "musicRate goes in steps of 0.05, not \"1.52\""},
        {"0.45", 0, "musicRate must be from 0.5 to 2, not \"0.45\""},
        {"2.05", 0, "musicRate must be from 0.5 to 2, not \"2.05\""},
        {"fast", 0, "musicRate takes a number, not \"fast\""},
        {"nan", 0, "musicRate takes a number, not \"nan\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        // A rate that no case gives, set before each one: an accepted value must replace it and a
        // refused value must leave it.
        OptionsV2::musicRate = 1.25f;
        const auto set = OptionsV2::SetOption("musicRate", c.given);
        if (c.kept != 0) {
            ASSERT_TRUE(set.Ok()) << set.Error().message;
            EXPECT_FLOAT_EQ(OptionsV2::musicRate, c.kept);
        } else {
            ASSERT_FALSE(set.Ok());
            EXPECT_EQ(set.Error().message, c.reason);
            EXPECT_FLOAT_EQ(OptionsV2::musicRate, 1.25f);
        }
    }
    // The settings are static and outlive this test, so the defaults are put back for the next.
    menu::ResetSettingsToDefaults();
}

TEST(MusicRateSetting, AStoredRateOffTheStepsReadsAsTheNearest) {
    testing_support::HeadlessGame game;
    // 1.52 lies 0.02 above 1.5 and 0.03 below 1.55, so it reads as 1.5; 1.03 goes up to 1.05 in
    // the same way. Beyond the range the nearest step is the end itself, 2 for 9 and 0.5 for 0.1.
    // A quoted number is not a number, and the rate is the default 1.0.
    const struct {
        const char* stored;
        float read;
    } cases[] = {{"1.5", 1.5f}, {"1.52", 1.5f}, {"1.03", 1.05f}, {"9", 2.0f}, {"0.1", 0.5f}, {"\"1.5\"", 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        platform::Prefs::Shared().SetString("optionsdata", std::string("{\"musicRate\":") + c.stored + "}");
        OptionsV2::LoadOptionsData();
        EXPECT_FLOAT_EQ(OptionsV2::musicRate, c.read);
    }
    // Written as the step it is, so the record reads as the panel shows it.
    OptionsV2::musicRate = 1.15f;
    OptionsV2::SaveCurrentOptions();
    // As a float 1.15 is really about 1.14999998; written out like that, the record would not
    // contain this text.
    EXPECT_NE(platform::Prefs::Shared().GetString("optionsdata").find("\"musicRate\":1.15"), std::string::npos)
        << platform::Prefs::Shared().GetString("optionsdata");
    menu::ResetSettingsToDefaults();
}

TEST(MusicRateSetting, ThePanelStepsWalkEveryRateAndStopAtTheEnds) {
    testing_support::HeadlessGame game;
    menu::ResetSettingsToDefaults();
    EXPECT_FLOAT_EQ(menu::RunSettingsFromSettings().musicRate, 1.0f) << "the music plays as it is unless chosen";
    // The steps are taken through an object, but the rate they change is the static one read
    // below.
    OptionsV2 panel;
    std::vector<std::string> seen;
    // From 0.5 to 2 there are 30 steps of 0.05, so 40 presses reach an end from anywhere and go on
    // pushing against it.
    for (int i = 0; i < 40; ++i) {
        panel.StepMusicRate(-1);
        seen.push_back(menu::MusicRateText(OptionsV2::musicRate));
    }
    // Ten steps down from 1.0 make 0.5, so the tenth entry is the first at the end, and the last
    // shows that it stayed there.
    EXPECT_EQ(seen[9], "0.5x");
    EXPECT_EQ(seen.back(), "0.5x");
    seen.clear();
    for (int i = 0; i < 40; ++i) {
        panel.StepMusicRate(1);
        seen.push_back(menu::MusicRateText(OptionsV2::musicRate));
    }
    // Upwards from 0.5 the entry at index i is 0.5 + 0.05 × (i + 1): index 9 gives 1.0 and index
    // 29 gives 2.0.
    EXPECT_EQ(seen[0], "0.55x");
    EXPECT_EQ(seen[9], "1.0x");
    EXPECT_EQ(seen[10], "1.05x");
    EXPECT_EQ(seen[29], "2.0x");
    EXPECT_EQ(seen.back(), "2.0x");
    // The run settings pick up the 2.0 that the walk ended on, written here without the panel's
    // "x".
    EXPECT_NE(menu::RunSettingsText(menu::RunSettingsFromSettings()).find("musicRate=2"), std::string::npos);
    menu::ResetSettingsToDefaults();
}
