#include "app/PlayCommand.h"

#include <cstdio>

#include "app/GameSession.h"
#include "content/SceneId.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/media/MediaBackend.h"
#include "menu/OptionsV2.h"
#include "scenes/Scenes.h"

namespace app {

int RunPlayCommand(std::vector<std::string> args) {
    CommonOptions common;
    std::string error = ParseCommonOptions(args, common);
    if (error.empty() && !args.empty()) error = "unknown option \"" + args.front() + "\"";
    if (!error.empty()) {
        std::fprintf(stderr, "beatduel: %s (see beatduel --help)\n", error.c_str());
        return 2;
    }
    if (std::string problem = platform::media::DisplayProblem(); !problem.empty()) {
        std::fprintf(stderr, "beatduel: %s\n", problem.c_str());
        return 1;
    }
    if (std::string problem = PrepareSession(common); !problem.empty()) {
        std::fprintf(stderr, "beatduel: %s\n", problem.c_str());
        return 1;
    }
    try {
        platform::Engine engine;
        platform::media::MediaOptions media;
        media.display = platform::media::Display::Window;
        media.fullscreen = common.fullscreen;
        media.screenshotPath = common.screenshot;
        media.screenshotAtSeconds = common.screenshotAtSeconds;
        platform::media::MediaBackend backend(engine, media);
        scenes::RegisterScenes(engine);
        engine.LoadScene(content::BuildIndex(content::SceneId::Bootstrap));
        engine.Run();
        // Whatever the player changed and did not save yet is kept for the next start.
        if (menu::OptionsV2::Loaded()) menu::OptionsV2::SaveCurrentOptions();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "beatduel: %s\n", error.what());
        return 1;
    }
    return 0;
}

}  // namespace app
