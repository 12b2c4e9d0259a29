/*
 * Checks how settings travel between the static values of OptionsV2, an OptionsData record and the
 * JSON text kept in Prefs under "optionsdata". LoadOptionsData fills the statics from the store,
 * SaveCurrentOptions writes them back, and Apply sets them from a record without touching the
 * store. The statics outlive a single test, so each test loads before it reads them.
 */
#include <gtest/gtest.h>

#include "menu/OptionsV2.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "support/HeadlessGame.h"

using menu::OptionsData;
using menu::OptionsV2;

TEST(Options, FirstStartLoadsTheDefaultsAndWritesNothing) {
    testing_support::HeadlessGame game;
    OptionsV2::LoadOptionsData();
    EXPECT_FLOAT_EQ(OptionsV2::instVolume, 0.75f);
    EXPECT_EQ(OptionsV2::arrowPosition, 0);
    EXPECT_FALSE(OptionsV2::Downscroll() || OptionsV2::Hitbox() || OptionsV2::GhostTapping() || OptionsV2::BotPlay());
    EXPECT_EQ(OptionsV2::LeftPos, (platform::Vector3{168, 406, 0}));
    EXPECT_EQ(OptionsV2::UpPos, (platform::Vector3{325, 566, 0}));
    EXPECT_FLOAT_EQ(OptionsV2::ButtonSize, 175);
    EXPECT_FALSE(platform::Prefs::Shared().HasKey("optionsdata"));
}

TEST(Options, TheRecordIsWrittenInItsOrderAndReadsBackWhole) {
    testing_support::HeadlessGame game;
    OptionsData data;
    // The whole text is compared, which fixes the order of the members and the way numbers are
    // written: a float keeps its decimal (168.0), a whole number has none.
    EXPECT_EQ(data.ToJson(),
              "{\"instVol\":0.75,\"voicesVol\":0.75,\"menuVol\":0.75,\"miscVol\":0.75,\"arrowPos\":0,"
              "\"enableDownscroll\":false,\"enableHitbox\":false,\"enableGhostTapping\":false,\"enableBotPlay\":false,"
              "\"Left\":{\"x\":168.0,\"y\":406.0,\"z\":0.0},\"Down\":{\"x\":325.0,\"y\":243.0,\"z\":0.0},"
              "\"Up\":{\"x\":325.0,\"y\":566.0,\"z\":0.0},\"Right\":{\"x\":484.0,\"y\":406.0,\"z\":0.0},"
              "\"buttonSize\":175.0}");
    OptionsV2::LoadOptionsData();
    OptionsV2::arrowPosition = 2;
    OptionsV2::SetDownscroll(true);
    OptionsV2::RightPos = {500.5f, 400, 7};
    OptionsV2::SaveCurrentOptions();
    // Puts the defaults into memory, so the values checked after the load can only have come from
    // the store.
    OptionsV2::Apply(OptionsData{});
    OptionsV2::LoadOptionsData();
    EXPECT_EQ(OptionsV2::arrowPosition, 2);
    EXPECT_TRUE(OptionsV2::Downscroll());
    EXPECT_EQ(OptionsV2::RightPos, (platform::Vector3{500.5f, 400, 7})) << "z survives a save";
}

TEST(Options, MissingMembersKeepDefaultsAndABrokenRecordLosesNothing) {
    testing_support::HeadlessGame game;
    // Left names only x, so y and z keep their defaults and the position reads as (1, 406, 0). The
    // unknown member is passed over.
    platform::Prefs::Shared().SetString("optionsdata", "{\"arrowPos\":3,\"Left\":{\"x\":1},\"other\":5}");
    OptionsV2::LoadOptionsData();
    EXPECT_EQ(OptionsV2::arrowPosition, 3);
    EXPECT_EQ(OptionsV2::LeftPos, (platform::Vector3{1, 406, 0}));
    EXPECT_FLOAT_EQ(OptionsV2::ButtonSize, 175);

    platform::Prefs::Shared().SetString("optionsdata", "{not json");
    OptionsV2::LoadOptionsData();
    EXPECT_FLOAT_EQ(OptionsV2::instVolume, 0.75f) << "defaults instead of a half-read record";
    EXPECT_EQ(platform::Prefs::Shared().GetString("optionsdata"), "{not json") << "the stored text is left alone";
    EXPECT_NE(game.LogText().find("Settings could not be read"), std::string::npos);
}

TEST(Options, SettingsByStoredName) {
    testing_support::HeadlessGame game;
    OptionsV2::LoadOptionsData();
    EXPECT_TRUE(OptionsV2::SetOptionByName("enableBotPlay", "true"));
    EXPECT_TRUE(OptionsV2::SetOptionByName("arrowPos", "2"));
    EXPECT_TRUE(OptionsV2::SetOptionByName("instVol", "0.5"));
    // "two" is no number, so it is refused, and the 2 set just before must still be there at the
    // end.
    EXPECT_FALSE(OptionsV2::SetOptionByName("arrowPos", "two"));
    EXPECT_FALSE(OptionsV2::SetOptionByName("noSuchSetting", "1"));
    EXPECT_TRUE(OptionsV2::BotPlay());
    EXPECT_EQ(OptionsV2::arrowPosition, 2);
    EXPECT_FLOAT_EQ(OptionsV2::instVolume, 0.5f);
}
