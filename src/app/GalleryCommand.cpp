/*
 * Turns the words of the gallery command into a GalleryArgs and shows the gallery scene, either in
 * a window until the engine stops or headless until one screenshot is written. RunGalleryCommand()
 * parses and answers usage errors with 2, then Run() sets up the engine, the media backend and the
 * scene, in that order. Failures to run, exceptions included, go to stderr and give 1.
 */
#include "app/GalleryCommand.h"
#include "app/OptionValues.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>

#include "platform/Engine.h"
#include "platform/media/MediaBackend.h"
#include "scenes/GalleryScene.h"
#include "scenes/Scenes.h"

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "Usage: beatduel gallery [--content DIR] [--size WxH] [--screenshot FILE [--screenshot-at SECONDS]]\n"
    "  --content DIR          the content folder to show (the demo content by default)\n"
    "  --size WxH             the window or screenshot size in pixels (1280x720)\n"
    "  --screenshot FILE      run headless and write the frame at --screenshot-at as a PNG\n"
    "  --screenshot-at SECS   when to take it, in seconds of game time (2)\n";

// The defaults here are what a bare command runs with; kUsage repeats them in words, so change
// both together.
struct GalleryArgs {
    fs::path content = BEATDUEL_DEFAULT_CONTENT;
    platform::render::SizeI size{1280, 720};
    std::optional<fs::path> screenshot;
    double screenshotAtSeconds = 2.0;
};

int Usage(const char* problem) {
    std::fprintf(stderr, "beatduel gallery: %s\n%s", problem, kUsage);
    return 2;
}

// Checks what can be checked before the engine exists, so a missing content folder or display ends
// in a message and 1.
int Run(const GalleryArgs& args) {
    if (!fs::exists(args.content / "content.json")) {
        std::fprintf(stderr,
                     "beatduel gallery: no content in %s (build the demo_content target, or pass --content DIR)\n",
                     args.content.string().c_str());
        return 1;
    }
    platform::Engine::Options engineOptions;
    engineOptions.screenWidth = args.size.width;
    engineOptions.screenHeight = args.size.height;
    platform::media::MediaOptions mediaOptions;
    mediaOptions.size = args.size;
    mediaOptions.layout = scenes::kLayoutSize;
    mediaOptions.title = "Beat Duel - gallery";
    if (args.screenshot) {
        // With the manual clock, game time follows the frames run below and not real time, so the
        // moment of the screenshot doesn't depend on the machine's speed.
        engineOptions.clock = platform::Engine::ClockMode::Manual;
        mediaOptions.display = platform::media::Display::Headless;
        mediaOptions.screenshotPath = args.screenshot;
        // The display is checked only for a window; a headless run has to work where there is
        // none.
        mediaOptions.screenshotAtSeconds = args.screenshotAtSeconds;
    } else if (const platform::Result<void> display = platform::media::CheckDisplay(); !display) {
        std::fprintf(stderr, "beatduel gallery: %s\n", display.Error().Text().c_str());
        return 1;
    }

    platform::Engine engine(engineOptions);
    // The backend is given the engine, so it is declared after it and destroyed before it.
    platform::media::MediaBackend media(engine, mediaOptions);
    scenes::BuildGallery(engine, {args.content});
    if (!args.screenshot) {
        engine.Run();
        return 0;
    }
    // A second of frames past the time is plenty; more means the frame never came.
    const double frameSeconds = engineOptions.manualStepSeconds;
    // With a step of 0.25 s and the default time of 2 s this is 3.0 / 0.25 + 2 = 14 frames. The
    // cast drops any fraction, which the extra 2 more than makes up for.
    const auto maxFrames = static_cast<long>((args.screenshotAtSeconds + 1.0) / frameSeconds) + 2;
    for (long frame = 0; frame < maxFrames && !media.ScreenshotWritten() && !engine.QuitRequested(); ++frame) {
        engine.RunFrame();
    }
    if (!media.ScreenshotError().empty()) std::fprintf(stderr, "beatduel gallery: %s\n", media.ScreenshotError().c_str());
    // Success needs both a written file and no error; running out of frames gives 1.
    return media.ScreenshotWritten() && media.ScreenshotError().empty() ? 0 : 1;
}

}  // namespace

// Reads the words from left to right and stops at the first help word or mistake, so nothing is
// started on bad usage. A repeated option keeps its last value.
int RunGalleryCommand(const std::vector<std::string>& words) {
    GalleryArgs args;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // An option at the very end has no value, so "--size" alone matches no branch that needs
        // one and is reported as incomplete by the last else.
        const bool hasValue = i + 1 < words.size();
        if (word == "--help" || word == "help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (word == "--content" && hasValue) {
            args.content = words[++i];
        } else if (word == "--size" && hasValue) {
            if (!ParseSize(words[++i], args.size)) return Usage("--size takes WIDTHxHEIGHT, e.g. 1280x720.");
        } else if (word == "--screenshot" && hasValue) {
            args.screenshot = fs::path(words[++i]);
        } else if (word == "--screenshot-at" && hasValue) {
            // The time has an effect only together with --screenshot; a window run doesn't read
            // it.
            if (!ParseSeconds(words[++i], args.screenshotAtSeconds)) return Usage("--screenshot-at takes seconds, e.g. 2.5.");
        } else {
            const std::string problem = "unknown or incomplete option \"" + word + "\".";
            return Usage(problem.c_str());
        }
    }
    try {
        return Run(args);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "beatduel gallery: %s\n", error.what());
        return 1;
    }
}

}  // namespace app
