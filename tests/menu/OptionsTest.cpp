/*
 * Checks how settings travel between the JSON record kept under the key optionsdata in the Prefs
 * store, an OptionsData value, and the static members of OptionsV2. LoadOptionsData takes the
 * record into the statics, clamping or defaulting what does not fit, and SaveCurrentOptions writes
 * them back. Several tests reset the statics between a save and a load, so that a value seen
 * afterwards must have come from the store. A HeadlessGame is set up first in each test but the
 * last, which opens a Prefs on a file of its own.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <limits>

#include "menu/OptionsV2.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/Notice.h"
#include "platform/Prefs.h"
#include "support/HeadlessGame.h"
#include "support/game/SettingOverrides.h"
#include "support/KilledWriter.h"
#include "support/TempDir.h"

using menu::OptionsData;
using menu::OptionsV2;

// With no record in the store a load takes the defaults and leaves the key unset, so a later
// change of a default still reaches players who saved nothing.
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
    // Pins the whole text: the names of the members, their order and their form, with whole floats
    // written as 175.0 and integers as 4. A new setting or a changed default has to be entered
    // here too.
    EXPECT_EQ(data.ToJson(),
              "{\"instVol\":0.75,\"voicesVol\":0.75,\"menuVol\":0.75,\"miscVol\":0.75,\"arrowPos\":0,"
              "\"enableDownscroll\":false,\"enableHitbox\":false,\"enableGhostTapping\":false,\"enableBotPlay\":false,"
              "\"Left\":{\"x\":168.0,\"y\":406.0,\"z\":0.0},\"Down\":{\"x\":325.0,\"y\":243.0,\"z\":0.0},"
              "\"Up\":{\"x\":325.0,\"y\":566.0,\"z\":0.0},\"Right\":{\"x\":484.0,\"y\":406.0,\"z\":0.0},"
              "\"buttonSize\":175.0,\"showAds\":true,\"adsFill\":4,\"audioOffset\":0,"
              "\"keysLeft\":[\"A\",\"Left\"],\"keysDown\":[\"S\",\"Down\"],\"keysUp\":[\"W\",\"Up\"],"
              "\"keysRight\":[\"D\",\"Right\"],\"keysPause\":[\"Escape\"],\"onScreenControls\":0,"
              "\"maxFps\":0,\"vsync\":false,\"visualOffset\":0,\"judgementPlace\":0,"
              "\"scrollSpeed\":\"chart\",\"failMode\":0,\"musicRate\":1.0,"
              "\"notePalette\":0,\"noteColors\":\"#C24BD9,#18C8F5,#2EE05A,#F5404A\",\"hitErrorBar\":false,"
              "\"judgementCounter\":false,\"earlyLate\":false,\"accuracyMeter\":false,\"packStore\":\"\",\"onlineServer\":\"\","
              "\"laneCover\":0,\"laneCoverSide\":0,\"keysCoverUp\":[\"PageUp\"],\"keysCoverDown\":[\"PageDown\"],"
              "\"laneBackground\":0.0,\"reducedFlashing\":false}");
    OptionsV2::LoadOptionsData();
    OptionsV2::arrowPosition = 2;
    OptionsV2::SetDownscroll(true);
    OptionsV2::RightPos = {500.5f, 400, 7};
    OptionsV2::SaveCurrentOptions();
    // Puts the defaults back in memory, so the load has something to restore.
    OptionsV2::Apply(OptionsData{});
    OptionsV2::LoadOptionsData();
    EXPECT_EQ(OptionsV2::arrowPosition, 2);
    EXPECT_TRUE(OptionsV2::Downscroll());
    EXPECT_EQ(OptionsV2::RightPos, (platform::Vector3{500.5f, 400, 7})) << "z survives a save";
}

TEST(Options, MissingMembersKeepDefaultsAndABrokenRecordLosesNothing) {
    testing_support::HeadlessGame game;
    // Left gives x alone: y and z stay at their defaults of 406 and 0. The unknown member is
    // passed over.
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

// A hand edit with a trailing comma: the game plays on the defaults, keeps the text beside the
// store, tells the player, and saves only what the player changes, never the defaults over it.
TEST(Options, AnUnreadableRecordIsKeptAndOnlyThePlayersChangesAreSaved) {
    testing_support::HeadlessGame game;
    platform::Prefs& prefs = platform::Prefs::Shared();
    // instVol is readable before the stray comma, yet it stays at 0.75: the record is taken whole
    // or not at all.
    const std::string edited = "{\"instVol\":0.2,\"arrowPos\":2,}";
    prefs.SetString("optionsdata", edited);
    OptionsV2::LoadOptionsData();
    EXPECT_FLOAT_EQ(OptionsV2::instVolume, 0.75f);
    const std::filesystem::path kept = prefs.File().parent_path() / "optionsdata.broken-1.json";
    EXPECT_EQ(platform::Files::ReadText(kept), edited);
    EXPECT_TRUE(platform::Notices::Posted("settings-unreadable"));
    EXPECT_NE(game.LogText().find("optionsdata.broken-1.json"), std::string::npos) << game.LogText();

    // Quitting without a change writes nothing: the record stays for the player to mend.
    EXPECT_TRUE(OptionsV2::SaveCurrentOptions());
    EXPECT_EQ(prefs.GetString("optionsdata"), edited);
    // Read again (the menu starts again): the same text is not kept twice.
    OptionsV2::LoadOptionsData();
    // The number goes up for a new text, not for each load.
    EXPECT_FALSE(platform::Files::Exists(prefs.File().parent_path() / "optionsdata.broken-2.json"));

    ASSERT_TRUE(OptionsV2::SetOptionByName("enableDownscroll", "true"));
    ASSERT_TRUE(OptionsV2::SetOptionByName("keysPause", "P"));
    EXPECT_TRUE(OptionsV2::SaveCurrentOptions());
    // The record now holds just the two settings that were set. The others are left out, so the
    // next load gives them their defaults.
    EXPECT_EQ(prefs.GetString("optionsdata"), "{\"enableDownscroll\":true,\"keysPause\":[\"P\"]}");
    OptionsV2::LoadOptionsData();
    EXPECT_TRUE(OptionsV2::Downscroll());
    EXPECT_FLOAT_EQ(OptionsV2::instVolume, 0.75f);
    EXPECT_EQ(platform::Files::ReadText(kept), edited) << "the kept text outlives the save";

    // Another unreadable text is kept beside the first.
    prefs.SetString("optionsdata", "{\"instVol\":");
    OptionsV2::LoadOptionsData();
    EXPECT_EQ(platform::Files::ReadText(prefs.File().parent_path() / "optionsdata.broken-2.json"), "{\"instVol\":");
}

TEST(Options, SettingsByStoredName) {
    testing_support::HeadlessGame game;
    OptionsV2::LoadOptionsData();
    EXPECT_TRUE(OptionsV2::SetOptionByName("enableBotPlay", "true"));
    EXPECT_TRUE(OptionsV2::SetOptionByName("arrowPos", "2"));
    EXPECT_TRUE(OptionsV2::SetOptionByName("instVol", "0.5"));
    EXPECT_FALSE(OptionsV2::SetOptionByName("arrowPos", "two"));
    EXPECT_FALSE(OptionsV2::SetOptionByName("noSuchSetting", "1"));
    EXPECT_TRUE(OptionsV2::BotPlay());
    EXPECT_EQ(OptionsV2::arrowPosition, 2);
    EXPECT_FLOAT_EQ(OptionsV2::instVolume, 0.5f);

    // A setting of named values takes its words (and their numbers), and names them when refused.
    EXPECT_TRUE(OptionsV2::SetOptionByName("judgementPlace", "lanes"));
    EXPECT_EQ(OptionsV2::JudgementPlaceMode(), menu::JudgementPlace::Lanes);
    EXPECT_TRUE(OptionsV2::SetOptionByName("judgementPlace", "stage"));
    EXPECT_EQ(OptionsV2::JudgementPlaceMode(), menu::JudgementPlace::Stage);
    EXPECT_TRUE(OptionsV2::SetOptionByName("judgementPlace", "1"));
    EXPECT_EQ(OptionsV2::JudgementPlaceMode(), menu::JudgementPlace::Lanes);
    const auto refused = OptionsV2::SetOption("judgementPlace", "middle");
    ASSERT_FALSE(refused.Ok());
    EXPECT_EQ(refused.Error().message, "judgementPlace takes stage or lanes, not \"middle\"");
    EXPECT_EQ(OptionsV2::JudgementPlaceMode(), menu::JudgementPlace::Lanes) << "a refused value changes nothing";
}

TEST(Options, TheTableDrivesDefaultsRecordAndStaticsAlike) {
    testing_support::HeadlessGame game;
    const OptionsData defaults;
    // A loop over the table covers a newly added setting without a change here. For each entry the
    // default must agree in the table, in a fresh OptionsData and in the statics.
    for (const menu::SettingDescriptor& setting : menu::Settings()) {
        SCOPED_TRACE(std::string(setting.name));
        EXPECT_EQ(menu::ReadField(defaults, setting), setting.defaultValue) << "the record's constructor";
        EXPECT_EQ(menu::ReadStatic(setting), setting.defaultValue) << "the statics before anything is read";
        // Compares addresses, so the lookup must return the table's own entry; two entries sharing
        // a name would fail for one of them.
        EXPECT_EQ(menu::FindSetting(setting.name), &setting);
        // Starts as true so that a ClampSetting that left the flag alone would fail.
        bool changed = true;
        menu::ClampSetting(setting, setting.defaultValue, &changed);
        EXPECT_FALSE(changed) << "a default lies in its own range";
    }
    OptionsV2::SetOptionByName("instVol", "0.25");
    OptionsV2::SetOptionByName("Left", "1,2,3");
    menu::ResetSettingsToDefaults();
    EXPECT_FLOAT_EQ(OptionsV2::instVolume, 0.75f);
    EXPECT_EQ(OptionsV2::LeftPos, (platform::Vector3{168, 406, 0}));
}

TEST(Options, StoredValuesOutOfRangeAreClampedLoggedAndNotWrittenBack) {
    testing_support::HeadlessGame game;
    // 1e39 is above the largest float, about 3.4e38, so narrowing it would give infinity; the
    // result still has to be the end of the range.
    const std::string stored =
        "{\"instVol\":7,\"voicesVol\":-1,\"menuVol\":1e39,\"arrowPos\":9,\"buttonSize\":1e39,"
        "\"Left\":{\"x\":-1e30,\"y\":5,\"z\":0},\"miscVol\":0.5,\"enableHitbox\":true}";
    platform::Prefs::Shared().SetString("optionsdata", stored);
    OptionsV2::LoadOptionsData();
    EXPECT_FLOAT_EQ(OptionsV2::instVolume, 1);
    EXPECT_FLOAT_EQ(OptionsV2::voicesVolume, 0);
    EXPECT_FLOAT_EQ(OptionsV2::menuVolume, 1) << "a number too big for a float is clamped, not infinity";
    EXPECT_FLOAT_EQ(OptionsV2::miscVolume, 0.5f);
    EXPECT_EQ(OptionsV2::arrowPosition, 3);
    EXPECT_FLOAT_EQ(OptionsV2::ButtonSize, 400);
    EXPECT_EQ(OptionsV2::LeftPos, (platform::Vector3{-10000, 5, 0}));
    EXPECT_TRUE(OptionsV2::Hitbox());
    EXPECT_NE(game.LogText().find("buttonSize 1e39 -> 400"), std::string::npos) << game.LogText();
    EXPECT_EQ(platform::Prefs::Shared().GetString("optionsdata"), stored) << "loading writes nothing back";

    OptionsV2::SaveCurrentOptions();
    const std::string saved = platform::Prefs::Shared().GetString("optionsdata");
    EXPECT_EQ(saved.find("inf"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"buttonSize\":400.0"), std::string::npos) << saved;
}

TEST(Options, NoNonFiniteNumberIsEverWritten) {
    testing_support::HeadlessGame game;
    OptionsData data;
    // JSON has no way to write infinity or NaN, so putting either in as it is would leave a record
    // that a strict parser refuses.
    data.buttonSize = std::numeric_limits<float>::infinity();
    data.instVol = std::numeric_limits<float>::quiet_NaN();
    data.Up.z = -std::numeric_limits<float>::infinity();
    const std::string text = data.ToJson();
    EXPECT_EQ(text.find("inf"), std::string::npos) << text;
    EXPECT_EQ(text.find("nan"), std::string::npos) << text;
    // Parsing the text again shows what stood in for each value: 400 and -10000 are ends of their
    // ranges, while NaN lies on neither side and becomes the default 0.75.
    auto read = OptionsData::FromJson(text);
    ASSERT_TRUE(read.Ok()) << text;
    const OptionsData& back = read.Value().data;
    EXPECT_FLOAT_EQ(back.buttonSize, 400) << "infinity is written as the end of the range";
    EXPECT_FLOAT_EQ(back.instVol, 0.75f) << "NaN is written as the default";
    EXPECT_FLOAT_EQ(back.Up.z, -10000);
}

TEST(Options, OverridesByNameSayWhatIsWrong) {
    testing_support::HeadlessGame game;
    // A null message marks an override that must be taken. Text given by name is refused when out
    // of range, unlike a stored number, which is clamped: instVol 1.5 is an error here. Two
    // numbers suffice for a position, and 1 counts as true.
    const testing_support::SettingOverride cases[] = {
        {"enableGhostTapping", "1", nullptr},
        {"buttonSize", "120", nullptr},
        {"Right", "10,20", nullptr},
        {"instVol", "1.5", "instVol must be from 0 to 1"},
        {"instVol", "inf", "instVol takes a number"},
        {"arrowPos", "4", "arrowPos must be from 0 to 3"},
        {"arrowPos", "1.5", "arrowPos takes a whole number"},
        {"enableBotPlay", "yes", "enableBotPlay takes true or false"},
        {"Left", "1", "Left takes x,y or x,y,z"},
        {"Left", "1,2,3,4", "Left takes x,y or x,y,z"},
        {"volume", "1", "there is no setting \"volume\""},
    };
    testing_support::ExpectSettingOverrides(cases);
    EXPECT_TRUE(OptionsV2::GhostTapping());
    EXPECT_FLOAT_EQ(OptionsV2::ButtonSize, 120);
    EXPECT_EQ(OptionsV2::RightPos, (platform::Vector3{10, 20, 0}));
    EXPECT_FLOAT_EQ(OptionsV2::instVolume, 0.75f) << "a refused value changes nothing";
}

// The audio offset: whole milliseconds from -300 to 300, kept across a save and a load.
TEST(Options, TheAudioOffsetIsClampedAndRoundTrips) {
    testing_support::HeadlessGame game;
    const struct {
        // -5000000000 does not fit 32 bits and must still end at -300 rather than wrap round. A
        // quoted number or a boolean is not read as a number and gives the default 0.
        const char* stored;
        int read;
    } cases[] = {{"40", 40}, {"-300", -300}, {"1000", 300}, {"-5000000000", -300}, {"\"40\"", 0}, {"true", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        platform::Prefs::Shared().SetString("optionsdata", std::string("{\"audioOffset\":") + c.stored + "}");
        OptionsV2::LoadOptionsData();
        EXPECT_EQ(OptionsV2::audioOffsetMs, c.read);
    }
    EXPECT_NE(game.LogText().find("audioOffset 1000 -> 300"), std::string::npos) << game.LogText();

    EXPECT_TRUE(OptionsV2::SetOption("audioOffset", "-45").Ok());
    OptionsV2::SaveCurrentOptions();
    EXPECT_NE(platform::Prefs::Shared().GetString("optionsdata").find("\"audioOffset\":-45"), std::string::npos);
    // Without this reset the load below would prove nothing, as the static already holds -45.
    menu::ResetSettingsToDefaults();
    EXPECT_EQ(OptionsV2::audioOffsetMs, 0);
    OptionsV2::LoadOptionsData();
    EXPECT_EQ(OptionsV2::audioOffsetMs, -45);

    for (const char* bad : {"301", "-301", "12.5", "soon"}) {
        const auto set = OptionsV2::SetOption("audioOffset", bad);
        ASSERT_FALSE(set.Ok()) << bad;
        EXPECT_NE(set.Error().message.find("audioOffset"), std::string::npos) << set.Error().message;
    }
    EXPECT_EQ(OptionsV2::audioOffsetMs, -45) << "a refused value changes nothing";
}

TEST(Options, DeeplyNestedStoredSettingsAreRefusedNotRecursed) {
    testing_support::HeadlessGame game;
    // 200000 open brackets could exhaust the stack of a parser that calls itself for each level,
    // so the depth has a limit and the settings fall back to their defaults.
    const std::string deep = "{\"instVol\":" + std::string(200000, '[') + std::string(200000, ']') + "}";
    platform::Prefs::Shared().SetString("optionsdata", deep);
    OptionsV2::LoadOptionsData();
    EXPECT_FLOAT_EQ(OptionsV2::instVolume, 0.75f);
    EXPECT_NE(game.LogText().find("nests deeper than"), std::string::npos) << game.LogText().substr(0, 300);
}

// Kills a process while it saves, ten times over on one file, and then reads what is left. The
// records carry a rising number, so the test can tell a lost save from a half-written one.
TEST(Options, ASettingsWriteKilledAnywhereLeavesARecordThatReads) {
    testing_support::TempDir dir;
    const auto file = dir.Path() / "prefs.sqlite";
    platform::Log::SetEcho(false);
    int lastAcknowledged = 0;
    for (int round = 0; round < 10; ++round) {
        // The first argument varies the moment of the kill: 29 * round % 120 is worked out first
        // and 3 added, so the rounds give 3, 32, 61, 90, 119, 28 and so on.
        const auto killed = testing_support::KillWriterAfter(3 + 29 * round % 120, lastAcknowledged, [&](const auto& acknowledge) {
            platform::Prefs prefs(file);
            // Numbering goes on from the last record found, so a record from this round is above
            // those of earlier rounds.
            for (int i = lastAcknowledged + 1;; ++i) {
                OptionsData data;
                // The size follows from the number also put in Left.x: 50 + i % 350 runs from 50
                // to 399, below the upper limit of 400.
                data.buttonSize = static_cast<float>(50 + i % 350);
                data.arrowPos = i % 4;
                data.Left = {static_cast<float>(i), 1, 0};
                // _exit leaves at once, without running exit handlers or static destructors in the
                // writer.
                if (!prefs.WriteString("optionsdata", data.ToJson()).Ok()) _exit(2);
                // Acknowledged after the write has reported success, so a number passed on stands
                // for a finished save.
                acknowledge(i);
            }
        });
        ASSERT_TRUE(killed.started);
        lastAcknowledged = static_cast<int>(killed.lastAcknowledged);

        platform::Prefs prefs(file);
        auto read = OptionsData::FromJson(prefs.GetString("optionsdata"));
        ASSERT_TRUE(read.Ok()) << "round " << round;
        const OptionsData& stored = read.Value().data;
        // The stored number may be higher than the acknowledged one, when the kill fell between
        // the write and its acknowledgement.
        EXPECT_GE(stored.Left.x, static_cast<float>(lastAcknowledged)) << "the last acknowledged save is there";
        // Both fields came from one i: at Left.x 351 the size must be 50 + 351 % 350 = 51. A mix
        // of two records would break this.
        EXPECT_FLOAT_EQ(stored.buttonSize, static_cast<float>(50 + static_cast<int>(stored.Left.x) % 350)) << "one whole record";
        lastAcknowledged = static_cast<int>(stored.Left.x);
    }
}
