// The game from the keyboard alone: from launch through the options (bot play on) and free play
// (a song picked, Play) into a song that the bot finishes, and back in the menu through the
// run's results; Escape in the song still pauses and resumes, and Back closes each panel.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "content/LoadingTransition.h"
#include "content/SceneId.h"
#include "gameplay/Song.h"
#include "menu/MenuButtons.h"
#include "menu/MenuV2.h"
#include "menu/OptionsV2.h"
#include "platform/Prefs.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Selectable.h"
#include "support/game/SongFixture.h"

namespace {

using platform::render::InputEventType;
using platform::render::Key;
using testing_support::FixtureSong;
using testing_support::SongSession;

FixtureSong ShortSong(const std::string& asset) {
    FixtureSong song;
    song.assetName = asset;
    song.charts = {testing_support::MakeChart(150, 2, {{true, {{1000, 0, 0}, {1400, 1, 0}, {1800, 3, 0}}}})};
    song.musicSeconds = 3.0;
    return song;
}

class KeyboardMenu : public ::testing::Test {
protected:
    KeyboardMenu() : session_({ShortSong("Song_a"), ShortSong("Song_b")}, 60) {}

    menu::MenuV2* Menu() const { return menu::MenuV2::Instance.Get(); }
    bool InMenuAtRest(int frames = 600) {
        auto& game = session_.Game();
        if (!game.RunUntil([this] { return session_.Engine().ActiveSceneIndex() == content::BuildIndex(content::SceneId::Menu) && Menu(); }, frames)) return false;
        game.StepFrames(2);  // the menu starts, and its first slide with it
        return game.RunUntil([this] { return !Menu()->PanelsMoving(); }, frames);
    }
    void Press(Key key) {
        session_.Media().PushEvent(platform::render::KeyEvent(InputEventType::KeyDown, key));
        session_.Game().StepFrames(1);
        session_.Media().PushEvent(platform::render::KeyEvent(InputEventType::KeyUp, key));
        session_.Game().StepFrames(1);
    }
    // Enter on the selection, then the panels' slide.
    void Confirm() {
        Press(Key::Enter);
        ASSERT_TRUE(InMenuAtRest());
    }
    platform::PointerTarget* Selected() {
        session_.Media().DrawFrame();  // the selection as a frame shows it
        return platform::Navigation::Selected();
    }
    std::string SelectedName() { return Selected() ? Selected()->gameObject().name : "(none)"; }
    // Presses `key` until the selection satisfies `reached`; false when it never does.
    bool Walk(Key key, const std::function<bool(platform::PointerTarget&)>& reached, int maxPresses = 12) {
        for (int i = 0; i < maxPresses; ++i) {
            if (Selected() && reached(*Selected())) return true;
            Press(key);
        }
        return Selected() && reached(*Selected());
    }
    bool WalkTo(Key key, const std::string& name) {
        return Walk(key, [&name](platform::PointerTarget& t) { return t.gameObject().name == name; });
    }
    bool Shown(const char* name) { return session_.Engine().FindObject(name) != nullptr; }

    SongSession session_;
};

TEST_F(KeyboardMenu, FromLaunchToASongAndBackByKeysAlone) {
    session_.Engine().LoadScene(content::BuildIndex(content::SceneId::Bootstrap));
    ASSERT_TRUE(InMenuAtRest(2000));
    ASSERT_TRUE(Shown("Main Menu"));
    EXPECT_FALSE(menu::OptionsV2::BotPlay());

    // Options: bot play on, then Back.
    Press(Key::Down);  // shows the selection
    EXPECT_EQ(SelectedName(), "Free Play");
    ASSERT_TRUE(WalkTo(Key::Down, "Options"));
    Confirm();
    ASSERT_TRUE(Shown("Options Screen"));
    EXPECT_EQ(SelectedName(), "Instrumental Volume");
    // The sliders keep left and right: round by the layout row to the toggles' column.
    ASSERT_TRUE(Walk(Key::Down, [](platform::PointerTarget& t) { return t.gameObject().name.starts_with("Layout"); }));
    ASSERT_TRUE(WalkTo(Key::Right, "Arrow Setting"));
    ASSERT_TRUE(WalkTo(Key::Up, "Bot Play"));
    Press(Key::Enter);
    EXPECT_TRUE(menu::OptionsV2::BotPlay());
    Press(Key::Escape);
    ASSERT_TRUE(InMenuAtRest());
    EXPECT_FALSE(Shown("Options Screen"));
    ASSERT_TRUE(Shown("Main Menu"));
    EXPECT_EQ(SelectedName(), "Options") << "the main menu gets its selection back";

    // Free play: the second song, then Play.
    ASSERT_TRUE(WalkTo(Key::Up, "Free Play"));
    Confirm();
    ASSERT_TRUE(Shown("Free Play Screen"));
    EXPECT_EQ(SelectedName(), "Play Song");
    const auto song = [](int id) {
        return [id](platform::PointerTarget& t) {
            const auto* entry = t.gameObject().GetComponent<menu::SongButtonV2>();
            return entry && entry->songID == id;
        };
    };
    ASSERT_TRUE(WalkTo(Key::Left, "Difficulty 0"));
    ASSERT_TRUE(Walk(Key::Up, song(0)));
    ASSERT_TRUE(Walk(Key::Right, song(1)));
    Press(Key::Enter);
    EXPECT_EQ(Menu()->freePlay.currentAssetName, "Song_b");
    ASSERT_TRUE(WalkTo(Key::Down, "Play Song"));
    Press(Key::Enter);

    // The song: the bot plays it; Escape pauses and resumes as before.
    ASSERT_TRUE(session_.Game().RunUntil([this] { return session_.Song() && session_.Song()->songSetupDone; }, 3000));
    EXPECT_EQ(session_.Transition()->assetName, "Song_b");
    ASSERT_TRUE(session_.RunUntilMusic());
    Press(Key::Escape);
    ASSERT_TRUE(session_.Song()->hud.PauseScreen->ActiveSelf());
    Press(Key::Escape);
    EXPECT_FALSE(session_.Song()->hud.PauseScreen->ActiveSelf());
    ASSERT_TRUE(session_.Game().RunUntil([this] { return session_.Engine().ActiveSceneIndex() == content::BuildIndex(content::SceneId::Menu); }, 3000));
    EXPECT_EQ(platform::Prefs::Shared().GetInt("Song_b0", -1), 3 * 10) << "three Sick hits by the bot, stored";

    // Back in the menu on the run's results: Enter goes on to free play, Back to the main menu.
    ASSERT_TRUE(InMenuAtRest(2000));
    ASSERT_TRUE(Shown("Results Screen"));
    EXPECT_EQ(SelectedName(), "Results Continue");
    Confirm();
    ASSERT_TRUE(Shown("Free Play Screen"));
    EXPECT_FALSE(Shown("Results Screen"));
    Press(Key::Escape);
    ASSERT_TRUE(InMenuAtRest());
    EXPECT_TRUE(Shown("Main Menu"));
    Press(Key::Down);
    EXPECT_NE(Selected(), nullptr);
}

TEST_F(KeyboardMenu, BackClosesEachPanelOpenedFromTheMainMenu) {
    session_.Engine().LoadScene(content::BuildIndex(content::SceneId::Menu));
    ASSERT_TRUE(InMenuAtRest(2000));
    struct Case {
        const char* button;
        const char* panel;
    };
    for (const Case& c : {Case{"Free Play", "Free Play Screen"}, Case{"Story Mode", "Story Screen"},
                          Case{"Options", "Options Screen"}}) {
        SCOPED_TRACE(c.panel);
        ASSERT_TRUE(WalkTo(Key::Down, c.button));
        Confirm();
        ASSERT_TRUE(Shown(c.panel));
        EXPECT_FALSE(Shown("Main Menu"));
        Press(Key::Escape);
        ASSERT_TRUE(InMenuAtRest());
        EXPECT_FALSE(Shown(c.panel));
        EXPECT_TRUE(Shown("Main Menu"));
        EXPECT_EQ(SelectedName(), c.button);
    }
    Press(Key::Escape);
    ASSERT_TRUE(InMenuAtRest());
    EXPECT_TRUE(Shown("Main Menu")) << "the main menu has nothing to go back to";
}

}  // namespace
