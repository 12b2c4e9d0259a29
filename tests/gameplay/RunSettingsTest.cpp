// A song plays with the settings it took as it was set up: changing the settings under way
// (every setting a run takes, to a value other than its default) reaches the next song only.
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <string>
#include <variant>

#include "gameplay/NoteObject.h"
#include "gameplay/Song.h"
#include "menu/OptionsV2.h"
#include "menu/RunSettings.h"
#include "menu/SettingsTable.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/world/SpriteRenderer.h"
#include "story/AbstractStoryObject.h"
#include "story/CutsceneFactory.h"
#include "support/game/SongFixture.h"

using namespace testing_support;
using gameplay::NoteObject;
using gameplay::Song;

namespace {

// A value of the row other than its default, within its range.
menu::SettingValue OtherThanDefault(const menu::SettingDescriptor& row) {
    return std::visit(
        [&](const auto& d) -> menu::SettingValue {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, bool>) {
                return !d;
            } else if constexpr (std::is_same_v<T, int>) {
                return d < static_cast<int>(row.maximum) ? d + 1 : d - 1;
            } else if constexpr (std::is_same_v<T, float>) {
                return (d + static_cast<float>(row.minimum)) / 2;
            } else if constexpr (std::is_same_v<T, platform::Vector3>) {
                return platform::Vector3{d.x + 50, d.y + 50, d.z};
            } else if constexpr (std::is_same_v<T, std::string>) {
                // A text row names the values it offers; the last is never the default.
                if (row.valueNames.empty() || row.valueNames.back() == d) {
                    ADD_FAILURE() << row.name << " names no value to change it to";
                    return d;
                }
                return std::string(row.valueNames.back());
            } else {
                return menu::KeyBinding{{SDLK_F5, SDLK_F6}};
            }
        },
        row.defaultValue);
}

// A week's cutscene that starts each song at once, noting the settings it was handed and the
// song's own; after the first song's it turns the instrumental down.
class SettingsSeenStory : public story::AbstractStoryObject {
public:
    static inline std::vector<menu::RunSettings> handed;
    static inline std::vector<menu::RunSettings> songs;
    void Init(int index) override {
        handed.push_back(settings);
        if (Song* song = Song::instance.Get()) songs.push_back(song->settings);
        if (index == 0) menu::OptionsV2::instVolume = 0.6f;
        if (Song* song = Song::instance.Get()) song->CallStartSong();
    }
};

}  // namespace

// OneSong: bpm 150; speed 2 moves notes 0.009 units per ms.
TEST(RunSettings, ChangedUnderWayTheyReachOnlyTheNextSong) {
    // The player's notes at 3000 (lane 2) and 4000 (lane 0); the opponent's at 4500, which
    // spawns after the change.
    SongSession session({OneSong({{true, {{3000, 2, 0}, {4000, 0, 0}}}, {false, {{4500, 1, 0}}}})}, 1000);
    menu::ResetSettingsToDefaults();
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());
    Song& song = *session.Song();
    const menu::RunSettings taken = song.settings;
    EXPECT_EQ(taken, menu::RunSettingsFromSettings());

    for (const menu::SettingDescriptor& row : menu::Settings())
        if (!std::holds_alternative<std::monostate>(row.run)) menu::WriteStatic(row, OtherThanDefault(row));
    ASSERT_NE(menu::RunSettingsFromSettings(), taken) << "the next song takes the new settings";

    ASSERT_TRUE(session.RunUntilClock(2600));
    EXPECT_EQ(song.settings, taken);
    // Still drawn upscroll: rising to its receptor, not mirrored.
    const NoteObject* note = FindNote(song, 3000);
    ASSERT_NE(note, nullptr);
    const float receptorY = song.lanes.player1NoteSprites[2]->transform().Position().y;
    const float expected = receptorY + (static_cast<float>(session.ClockMs()) - 3000) * 0.009f;
    EXPECT_NEAR(note->transform().Position().y, expected, 1e-3);
    // The opponent's lanes still shown (the run's arrow layout), its note spawned after the change too.
    ASSERT_TRUE(session.RunUntilClock(2700));
    const NoteObject* opponent = FindNote(song, 4500, false);
    ASSERT_NE(opponent, nullptr);
    const auto* opponentSprite = opponent->gameObject().GetComponentInChildren<platform::SpriteRenderer>(true);
    ASSERT_NE(opponentSprite, nullptr);
    EXPECT_TRUE(opponentSprite->Enabled());
    // No on-screen controls (auto, and no finger yet), at the volume the song started with.
    EXPECT_FALSE(song.controls.UI_Control_Button->ActiveSelf());
    EXPECT_FALSE(song.controls.UI_Control_Hitbox->ActiveSelf());
    EXPECT_FLOAT_EQ(song.audio.musicSources->volume, 0.75f);

    // Bot play stays off: the note at 3000 waits for the player and is missed.
    ASSERT_TRUE(session.RunUntilClock(3300));
    EXPECT_EQ(song.GetTally().misses, 1);
    // Without ghost tapping a press on an empty lane counts; the run's key for the left lane hits.
    ASSERT_TRUE(session.RunUntilClock(3500));
    session.KeyDown(3);
    session.Game().StepFrames(1);
    session.KeyUp(3);
    ASSERT_TRUE(session.RunUntilClock(3999));
    session.KeyDown(0);
    session.Game().StepFrames(1);
    session.KeyUp(0);
    session.Game().StepFrames(1);
    EXPECT_EQ(FindNote(song, 4000), nullptr) << "hit with the key the run was set up with";
    const content::RunSummary run = song.Summary(false);
    EXPECT_EQ(run.strayPresses, 1);
    EXPECT_EQ(run.grades[0], 1);
    EXPECT_FALSE(run.bot);
    // Escape still pauses.
    session.PressEscape();
    session.Game().StepFrames(2);
    EXPECT_TRUE(song.hud.PauseScreen->ActiveSelf());
    menu::ResetSettingsToDefaults();
}

TEST(RunSettings, AWeeksCutsceneIsHandedTheRunsSettingsForEverySong) {
    const std::string one = MakeChart(150, 2, {{true, {{2000, 0, 0}}}});
    const std::string two = MakeChart(150, 2, {{true, {{2000, 1, 0}}}});
    SongSession session({Song4s("Week_one", one), Song4s("Week_two", two)}, 100);
    story::CutsceneFactory::Register(content::CutsceneKind::Vondra,
                                     [&session](const content::WeekRecord&, platform::Transform& parent) -> story::AbstractStoryObject* {
                                         auto& object = session.Engine().CreateObject("Week story", &parent);
                                         return &object.AddComponent<SettingsSeenStory>();
                                     });
    SettingsSeenStory::handed.clear();
    SettingsSeenStory::songs.clear();
    menu::ResetSettingsToDefaults();
    menu::OptionsV2::SetBotPlay(true);
    menu::OptionsV2::instVolume = 0.3f;
    ASSERT_TRUE(session.StartWeek("Week", "weekTest", {"Week_one", "Week_two"}));
    ASSERT_TRUE(session.Game().RunUntil([] { return SettingsSeenStory::handed.size() == 2; }, 5000));
    story::CutsceneFactory::Clear();
    menu::ResetSettingsToDefaults();

    EXPECT_EQ(SettingsSeenStory::handed, SettingsSeenStory::songs);
    EXPECT_FLOAT_EQ(SettingsSeenStory::handed[0].instVolume, 0.3f);
    EXPECT_FLOAT_EQ(SettingsSeenStory::handed[1].instVolume, 0.3f) << "a week is one run: its songs keep its settings";
    EXPECT_TRUE(SettingsSeenStory::handed[1].botPlay);
}
