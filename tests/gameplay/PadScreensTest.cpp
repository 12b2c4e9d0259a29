// The screens of a song passed with a gamepad alone, through SDL's own event queue in a real
// window (the dummy video driver in tests): the pause screen's three buttons, the death
// screen's retry and way back (also with keys alone), and the results that follow a finished song.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <string>
#include <utility>

#include "content/SceneId.h"
#include "gameplay/Song.h"
#include "menu/MenuV2.h"
#include "menu/OptionsV2.h"
#include "menu/ResultsPanel.h"
#include "platform/GameObject.h"
#include "support/game/SongFixture.h"
#include "support/PadEvents.h"

using namespace testing_support;

namespace {

using testing_support::PushPad;

// One press and release of a pad button, a frame each.
void Pad(SongSession& session, SDL_GameControllerButton button) {
    PushPad(SDL_CONTROLLERBUTTONDOWN, button);
    session.Game().StepFrames(1);
    PushPad(SDL_CONTROLLERBUTTONUP, button);
    session.Game().StepFrames(1);
}

void PushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// One press and release of a key, a frame each.
void Key(SongSession& session, SDL_Keycode key) {
    PushKey(SDL_KEYDOWN, key);
    session.Game().StepFrames(1);
    PushKey(SDL_KEYUP, key);
    session.Game().StepFrames(1);
}

// The death screen is passed with one device alone: a pad's d-pad and A, or the arrow keys and Enter.
enum class Device { Pad, Keys };
void PressRight(SongSession& session, Device device) {
    if (device == Device::Pad) Pad(session, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    else Key(session, SDLK_RIGHT);
}
void PressConfirm(SongSession& session, Device device) {
    if (device == Device::Pad) Pad(session, SDL_CONTROLLER_BUTTON_A);
    else Key(session, SDLK_RETURN);
}

FixtureSong LongSong(std::vector<std::array<double, 3>> notes = {{9000, 0, 0}}) {
    FixtureSong song;
    song.charts = {MakeChart(100, 1, {{true, notes}})};
    song.musicSeconds = 12.0;
    return song;
}

menu::MenuV2* Menu() { return menu::MenuV2::Instance.Get(); }

}  // namespace

TEST(PadScreens, ThePauseScreenResumesRestartsAndQuitsByPad) {
    SongSession session({LongSong()}, 60, 0.5, platform::media::Display::Window);
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());

    Pad(session, SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(session.Song()->hud.PauseScreen->ActiveSelf());
    Pad(session, SDL_CONTROLLER_BUTTON_A);  // Resume is the first selection
    EXPECT_FALSE(session.Song()->hud.PauseScreen->ActiveSelf());

    const int loads = session.Engine().SceneLoadCount();
    Pad(session, SDL_CONTROLLER_BUTTON_START);
    Pad(session, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    Pad(session, SDL_CONTROLLER_BUTTON_A);  // Restart
    ASSERT_TRUE(session.Game().RunUntil([&] { return session.Engine().SceneLoadCount() > loads; }, 600));
    ASSERT_TRUE(session.RunUntilMusic());

    Pad(session, SDL_CONTROLLER_BUTTON_START);
    Pad(session, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    Pad(session, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    Pad(session, SDL_CONTROLLER_BUTTON_A);  // Quit
    EXPECT_TRUE(session.Game().RunUntil([&] { return session.Engine().ActiveSceneIndex() == content::BuildIndex(content::SceneId::Menu) && Menu(); }, 600))
        << "back in the menu";
}

TEST(PadScreens, TheDeathScreenRetriesOrGoesBackByPadAloneOrByKeysAlone) {
    std::vector<std::array<double, 3>> notes;
    for (int i = 0; i < 60; ++i) notes.push_back({1000.0 + 100.0 * i, static_cast<double>(i % 4), 0});
    for (auto [device, retry] : {std::pair{Device::Pad, true}, std::pair{Device::Pad, false},
                                 std::pair{Device::Keys, true}, std::pair{Device::Keys, false}}) {
        SCOPED_TRACE(std::string(device == Device::Pad ? "pad, " : "keys, ") + (retry ? "Retry" : "Menu"));
        SongSession session({LongSong(notes)}, 60, 0.5, platform::media::Display::Window);
        ASSERT_TRUE(session.StartFreePlay("Test_song"));
        gameplay::Song* song = session.Song();
        // Every note goes by: the bar drains, and the death screen's buttons come up (the music
        // plays on the audio device, in real time).
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        auto dead = [&] { return song->isDead && song->death.DeathButtons->ActiveInHierarchy(); };
        while (!dead() && std::chrono::steady_clock::now() < end) session.Game().StepFrames(1);
        ASSERT_TRUE(dead());
        session.Game().StepFrames(2);
        const int loads = session.Engine().SceneLoadCount();
        if (!retry) {
            // The first direction only shows where the selection is (Retry); the next one moves it.
            PressRight(session, device);
            PressRight(session, device);
        }
        PressConfirm(session, device);
        ASSERT_TRUE(session.Game().RunUntil([&] { return session.Engine().SceneLoadCount() > loads; }, 600));
        EXPECT_EQ(session.Engine().ActiveSceneIndex(), retry ? 1 : 0) << "the song again, or the menu";
    }
}

TEST(PadScreens, TheResultsGoOnByPad) {
    SongSession session({Song4s("Test_song", MakeChart(150, 2, {{true, {{2000, 0, 0}}}}))}, 60, 0.5,
                        platform::media::Display::Window);
    menu::OptionsV2::SetBotPlay(true);
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    // A window plays the music on the audio device, in real time: wait for the song's end so.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto open = [] { return Menu() && Menu()->results.resultsPanel && Menu()->results.resultsPanel->IsOpen() && !Menu()->PanelsMoving(); };
    while (!open() && std::chrono::steady_clock::now() < end) session.Game().StepFrames(1);
    ASSERT_TRUE(open()) << "the results of the finished song";
    session.Game().StepFrames(30);  // the results' slide is over
    ASSERT_FALSE(Menu()->PanelsMoving());
    menu::OptionsV2::SetBotPlay(false);
    Pad(session, SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(session.Game().RunUntil([] { return !Menu()->results.resultsPanel->IsOpen(); }, 120)) << "Continue, by A";
}
