// The options panel on the demo content: its handlers, the record it saves, and what a later
// start of the menu reads back.
#include <gtest/gtest.h>

#include <variant>

#include "content/SceneId.h"
#include "menu/AudioMisc.h"
#include "menu/MenuFixture.h"
#include "menu/OptionsV2.h"
#include "platform/Prefs.h"
#include "platform/audio/AudioSource.h"

namespace {

using menu::OptionsData;
using menu::OptionsV2;
using menu_test::MenuFixture;

class OptionsPanel : public MenuFixture {
protected:
    void OpenOptions() {
        OpenMenu();
        ASSERT_TRUE(Press("Options"));
        Rest();
    }
    // Gives the panels up to 300 frames to stop, so that presses meet a panel at rest.
    void Rest() { ASSERT_TRUE(game_.RunUntil([this] { return !Menu()->PanelsMoving(); }, 300)); }
};

TEST_F(OptionsPanel, ShowsTheStoredSettingsAndItsHandlersChangeThem) {
    OptionsData stored;
    stored.menuVol = 0.5f;
    stored.arrowPos = 2;
    stored.enableGhostTapping = true;
    // The menu reads the record as it starts, so it has to be in the store before OpenOptions.
    platform::Prefs::Shared().SetString("optionsdata", stored.ToJson());
    OpenOptions();
    EXPECT_FLOAT_EQ(Find<platform::Slider>("Menu Music Volume").Value(), 0.5f);
    EXPECT_TRUE(Find<platform::Toggle>("Ghost Tapping").IsOn());
    EXPECT_FALSE(Find<platform::Toggle>("Bot Play").IsOn());
    // arrowPos 2 turns on the toggle named Layout 2, and the press on Layout 3 below writes 3
    // back.
    EXPECT_TRUE(Find<platform::Toggle>("Layout 2").IsOn());
    EXPECT_FALSE(Find<platform::Toggle>("Layout 0").IsOn());

    ASSERT_TRUE(Press("Bot Play"));
    EXPECT_TRUE(OptionsV2::BotPlay());
    ASSERT_TRUE(Press("Ghost Tapping"));
    EXPECT_FALSE(OptionsV2::GhostTapping());
    ASSERT_TRUE(Press("Layout 3"));
    EXPECT_EQ(OptionsV2::arrowPosition, 3);
    // SetValue goes through the slider's handler, so the static and the sound already playing
    // change without a save.
    Find<platform::Slider>("Menu Music Volume").SetValue(0.25f);
    EXPECT_FLOAT_EQ(OptionsV2::menuVolume, 0.25f);
    EXPECT_FLOAT_EQ(Menu()->mainMenu.musicSource->volume, 0.25f) << "the playing music follows at once";
    Find<platform::Slider>("Effects Volume").SetValue(0.4f);
    EXPECT_FLOAT_EQ(menu::AudioMisc::Instance->audioSource->volume, 0.4f);
    Find<platform::Slider>("Instrumental Volume").SetValue(0.6f);
    Find<platform::Slider>("Vocals Volume").SetValue(0.7f);
    EXPECT_FLOAT_EQ(OptionsV2::instVolume, 0.6f);
    EXPECT_FLOAT_EQ(OptionsV2::voicesVolume, 0.7f);
    // Until the panel closes the changes live in memory alone; the store still holds the text put
    // there at the start.
    EXPECT_EQ(platform::Prefs::Shared().GetString("optionsdata"), stored.ToJson()) << "nothing saved yet";

    // Closing the panel saves the whole record.
    ASSERT_TRUE(Press("Options Back"));
    // The record is read back through the game's own parser, so the check does not depend on the
    // order or layout of the JSON text.
    OptionsData saved = OptionsData::FromJson(platform::Prefs::Shared().GetString("optionsdata")).Value().data;
    EXPECT_TRUE(saved.enableBotPlay);
    EXPECT_FALSE(saved.enableGhostTapping);
    EXPECT_EQ(saved.arrowPos, 3);
    EXPECT_FLOAT_EQ(saved.menuVol, 0.25f);
    EXPECT_FLOAT_EQ(saved.miscVol, 0.4f);
    EXPECT_FLOAT_EQ(saved.instVol, 0.6f);
    EXPECT_FLOAT_EQ(saved.voicesVol, 0.7f);
    Rest();

    // The menu reads the store each time it starts: the changes are still there.
    OptionsV2::Apply(OptionsData{});
    // The statics were just set to the defaults, so the values checked after the scene loads again
    // can come from the store alone. The frames give the menu time to start.
    Engine().LoadScene(content::BuildIndex(content::SceneId::Menu));
    Step(3);
    EXPECT_TRUE(OptionsV2::BotPlay());
    EXPECT_EQ(OptionsV2::arrowPosition, 3);
    EXPECT_FLOAT_EQ(OptionsV2::menuVolume, 0.25f);
}

TEST_F(OptionsPanel, UiSoundsTakeTheStoredVolumeAfterEveryLoad) {
    OptionsData stored;
    stored.miscVol = 0.3f;
    platform::Prefs::Shared().SetString("optionsdata", stored.ToJson());
    // The sound player exists before any settings are read, as in a start through the bootstrap.
    Engine().LoadScene("Bootstrap");
    // Four frames take the start from Bootstrap on to the menu, which reads the settings; the next
    // line stops the test if it got no further.
    Step(4);
    ASSERT_EQ(Engine().ActiveSceneKey(), "Menu");
    EXPECT_FLOAT_EQ(menu::AudioMisc::Instance->audioSource->volume, 0.3f);
    // A second value, far from the first, shows that a load by itself reaches the sound player: no
    // scene is loaded and no frame stepped before the check.
    stored.miscVol = 0.9f;
    platform::Prefs::Shared().SetString("optionsdata", stored.ToJson());
    OptionsV2::LoadOptionsData();
    EXPECT_FLOAT_EQ(menu::AudioMisc::Instance->audioSource->volume, 0.9f);
}

TEST_F(OptionsPanel, AStoredRecordOutOfRangeIsClampedOnLoad) {
    platform::Prefs::Shared().SetString(
        "optionsdata", "{\"instVol\":5,\"miscVol\":-1,\"arrowPos\":7,\"buttonSize\":100000,\"Left\":{\"x\":1e30,\"y\":0,\"z\":0}}");
    // instVol 5 comes down to 1, miscVol -1 up to 0 and arrowPos 7 down to 3, the ends of their
    // ranges, and the toggles show the clamped layout.
    OpenOptions();
    EXPECT_FLOAT_EQ(OptionsV2::instVolume, 1.0f);
    EXPECT_FLOAT_EQ(OptionsV2::miscVolume, 0.0f);
    EXPECT_EQ(OptionsV2::arrowPosition, 3);
    EXPECT_LE(OptionsV2::ButtonSize, 400.0f);
    EXPECT_LT(OptionsV2::LeftPos.x, 1e6f);
    EXPECT_TRUE(Find<platform::Toggle>("Layout 3").IsOn());
    EXPECT_FALSE(Find<platform::Toggle>("Layout 0").IsOn());
    // The layout toggles act as one group.
    ASSERT_TRUE(Press("Layout 1"));
    EXPECT_EQ(OptionsV2::arrowPosition, 1);
    EXPECT_FALSE(Find<platform::Toggle>("Layout 3").IsOn());
    ASSERT_TRUE(Press("Layout 1"));
    EXPECT_TRUE(Find<platform::Toggle>("Layout 1").IsOn()) << "pressing the chosen layout keeps it";
}

}  // namespace

namespace {

// The "Popups by lanes" row shows the stored place, switches it, and closing the panel stores it.
TEST_F(OptionsPanel, ThePopupPlaceRowShowsAndStoresWhereJudgementsGo) {
    OptionsData stored;
    stored.judgementPlace = static_cast<int>(menu::JudgementPlace::Lanes);
    platform::Prefs::Shared().SetString("optionsdata", stored.ToJson());
    OpenOptions();
    EXPECT_TRUE(Find<platform::Toggle>("Judgement Place").IsOn());
    // The toggle is on for Lanes and off for Stage, so one press moves the stored Lanes to Stage.
    ASSERT_TRUE(Press("Judgement Place"));
    EXPECT_EQ(OptionsV2::JudgementPlaceMode(), menu::JudgementPlace::Stage);
    ASSERT_TRUE(Press("Options Back"));
    OptionsData saved = OptionsData::FromJson(platform::Prefs::Shared().GetString("optionsdata")).Value().data;
    EXPECT_EQ(saved.judgementPlace, static_cast<int>(menu::JudgementPlace::Stage));
}

// The play options page: its steppers walk the scroll speeds, the cover in steps of 5 % and the
// flashing switch; Back saves them with the rest, and a run then plays with them.
TEST_F(OptionsPanel, ThePlayOptionsPageStepsItsSettingsAndSavesThemOnBack) {
    OpenOptions();
    ASSERT_TRUE(Press("Play Options"));
    Rest();
    EXPECT_EQ(TextOf("Play Option 0 Value"), "chart");
    EXPECT_EQ(TextOf("Play Option 4 Value"), "Off");
    // Stepping below the first value is no error: the press goes through and the value stays
    // chart.
    ASSERT_TRUE(Press("Play Option 0 Down")) << "at the first value already";
    EXPECT_EQ(OptionsV2::scrollSpeed, "chart");
    // Three presses from chart arrive at x0.75, so a speed added between the two would change this
    // count.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Press("Play Option 0 Up"));
    EXPECT_EQ(OptionsV2::scrollSpeed, "x0.75");
    EXPECT_EQ(TextOf("Play Option 0 Value"), "x0.75");
    // Three up and one down in steps of 5 from 0: 5, 10, 15, then 10.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Press("Play Option 1 Up"));
    ASSERT_TRUE(Press("Play Option 1 Down"));
    EXPECT_EQ(OptionsV2::laneCoverPercent, 10);
    EXPECT_EQ(TextOf("Play Option 1 Value"), "10%");
    ASSERT_TRUE(Press("Play Option 2 Up"));
    EXPECT_EQ(TextOf("Play Option 2 Value"), "entry");
    // The background is stored as a fraction, 0.1, but shown as a percentage.
    ASSERT_TRUE(Press("Play Option 3 Up"));
    EXPECT_EQ(TextOf("Play Option 3 Value"), "10%");
    ASSERT_TRUE(Press("Play Option 4 Up"));
    EXPECT_TRUE(OptionsV2::reducedFlashing);
    EXPECT_EQ(TextOf("Play Option 4 Value"), "On");

    // This page's own Back button saves the record; the options panel behind it need not be closed
    // first.
    ASSERT_TRUE(Press("Play Options Back"));
    const OptionsData saved = OptionsData::FromJson(platform::Prefs::Shared().GetString("optionsdata")).Value().data;
    EXPECT_EQ(saved.scrollSpeed, "x0.75");
    EXPECT_EQ(saved.laneCover, 10);
    EXPECT_EQ(saved.laneCoverSide, static_cast<int>(menu::LaneCoverSide::Entry));
    EXPECT_FLOAT_EQ(saved.laneBackground, 0.1f);
    EXPECT_TRUE(saved.reducedFlashing);
    // Checks the last link: the values also arrive in the RunSettings built for a run.
    const menu::RunSettings run = menu::RunSettingsFromSettings();
    EXPECT_EQ(run.scrollSpeed, "x0.75");
    EXPECT_EQ(run.laneCoverPercent, 10);
    EXPECT_TRUE(run.reducedFlashing);
}

}  // namespace
