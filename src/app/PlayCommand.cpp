#include "app/PlayCommand.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>

#include "ads/AdsManager.h"
#include "app/DropImport.h"
#include "app/GameSession.h"
#include "app/SimulateWeek.h"
#include "content/LoadingTransition.h"
#include "content/Online.h"
#include "content/SceneId.h"
#include "content/UserSongs.h"
#include "platform/Engine.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/media/MediaBackend.h"
#include "menu/OptionsV2.h"
#include "scenes/Scenes.h"

namespace app {

int RunPlayCommand(std::vector<std::string> args) {
    // --week NAME [--difficulty N]: start a story week as the story list would.
    std::string weekName;
    int difficulty = 0;
    std::string weekError;
    // --drop FILE: FILE comes to the window as a dropped file does (a file manager's "open with").
    std::vector<std::string> drops;
    for (std::size_t i = 0; i < args.size();) {
        if ((args[i] == "--week" || args[i] == "--difficulty" || args[i] == "--drop") && i + 1 < args.size()) {
            if (args[i] == "--drop") {
                drops.push_back(args[i + 1]);
            } else if (args[i] == "--week") {
                weekName = args[i + 1];
            } else {
                try {
                    difficulty = std::stoi(args[i + 1]);
                } catch (const std::exception&) {
                    weekError = "--difficulty needs a number";
                }
            }
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        } else {
            ++i;
        }
    }
    platform::Result<CommonOptions> parsed = ParseCommonOptions(args);
    if (parsed && !weekError.empty()) parsed = platform::Error{weekError, {}};
    if (parsed && !args.empty()) parsed = platform::Error{"unknown option \"" + args.front() + "\"", {}};
    if (!parsed) {
        // A file that cannot be used is a failure of the run; anything else is a usage mistake.
        const bool usage = parsed.Error().file.empty();
        std::fprintf(stderr, "beatduel: %s%s\n", parsed.Error().Text().c_str(), usage ? " (see beatduel --help)" : "");
        return usage ? 2 : 1;
    }
    const CommonOptions& common = parsed.Value();
    if (const platform::Result<void> display = platform::media::CheckDisplay(); !display) {
        std::fprintf(stderr, "beatduel: %s\n", display.Error().Text().c_str());
        return 1;
    }
    if (const platform::Result<void> prepared = PrepareSession(common); !prepared) {
        std::fprintf(stderr, "beatduel: %s\n", prepared.Error().Text().c_str());
        return 1;
    }
    // The player's own songs are found while the window opens, so the menu mostly has them.
    content::UserSongLibrary::Start();
    try {
        // The window's game submits finished runs; no other command does.
        content::Online::Enable(true);
        platform::Engine engine;
        platform::media::MediaOptions media;
        media.display = platform::media::Display::Window;
        media.fullscreen = common.fullscreen;
        media.layout = scenes::kLayoutSize;
        media.screenshotPath = common.screenshot;
        media.screenshotAtSeconds = common.screenshotAtSeconds;
        platform::media::MediaBackend backend(engine, media);
        scenes::RegisterScenes(engine);
        engine.LoadScene(content::BuildIndex(content::SceneId::Bootstrap));
        // Files dropped on the window are imported into the data folder while the game plays on.
        DropImport dropImport(platform::DataFolder::Path());
        {
            auto input = engine.Hooks().input;
            engine.Hooks().input = [&backend, &dropImport, input] {
                if (input) input();
                if (platform::render::Window* window = backend.GetWindow()) dropImport.Add(window->TakeDroppedFiles());
                dropImport.Frame();
            };
        }
        for (const std::string& drop : drops) {
            SDL_Event event{};
            event.type = SDL_DROPFILE;
            event.drop.file = SDL_strdup(std::filesystem::absolute(drop).string().c_str());
            if (SDL_PushEvent(&event) != 1) SDL_free(event.drop.file);
        }
        WeekChoice week;
        if (!weekName.empty()) {
            platform::Result<WeekChoice> found = FindWeek(weekName);
            if (!found) {
                std::fprintf(stderr, "beatduel: %s\n", found.Error().Text().c_str());
                return 2;
            }
            week = found.Value();
            // Once the menu is up (the loading transition lives by then), start the week.
            auto input = engine.Hooks().input;
            bool started = false;
            engine.Hooks().input = [&engine, &week, &started, difficulty, input] {
                if (input) input();
                content::LoadingTransition* transition = content::LoadingTransition::instance.Get();
                if (started || !transition || engine.ActiveSceneIndex() != content::BuildIndex(content::SceneId::Menu)) return;
                // Nor before the ad network has answered, which a player's tap cannot beat either.
                if (const ads::AdsManager* ads = ads::AdsManager::Instance.Get(); ads && !ads->IsSettled()) return;
                started = true;
                StartWeek(*transition, week, difficulty);
            };
        }
        engine.Run();
        content::Online::CloseShared();
        // A scan of the player's songs still running (a folder that stopped answering) is left
        // behind, and a load waiting for it let go, so nothing holds up quitting.
        content::UserSongLibrary::Reset();
        // Whatever the player changed and did not save yet is kept for the next start.
        if (menu::OptionsV2::Loaded()) menu::OptionsV2::SaveCurrentOptions();
        if (!backend.ScreenshotError().empty()) {
            std::fprintf(stderr, "beatduel: %s\n", backend.ScreenshotError().c_str());
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "beatduel: %s\n", error.what());
        return 1;
    }
    return 0;
}

}  // namespace app
