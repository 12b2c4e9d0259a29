/*
 * Turns the words after "video" into a VideoArgs, plays the named video and gives the process its
 * exit status. RunVideoCommand parses the words one by one and returns early on help or bad usage;
 * what it collected goes to Run. Run checks the content folder and, for a windowed run, the
 * display, then sets up the engine, the media backend and the preview scene in that order and runs
 * frames until the scene quits. Playback reports back through the log, whose recent text decides
 * between status 0 and 1.
 */
#include "app/VideoCommand.h"
#include "app/OptionValues.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/media/MediaBackend.h"
#include "scenes/VideoPreviewScene.h"
#include "scenes/Scenes.h"

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "Usage: beatduel video FILE [--content DIR] [--size WxH] [--no-subtitles] [--headless]\n"
    "                      [--screenshot FILE [--screenshot-at SECONDS]]\n"
    "  FILE                   a video of the content's videos/ folder, e.g. apple.mp4\n"
    "  --content DIR          the content folder (the demo content by default)\n"
    "  --size WxH             the window size in pixels (1280x720)\n"
    "  --no-subtitles         leave out videos/<name>.srt\n"
    "  --headless             no window: the manual clock, for screenshots\n"
    "  --screenshot FILE      write the frame at --screenshot-at as a PNG\n"
    "  --screenshot-at SECS   when to take it, in seconds (1.5)\n";

// Filled word by word by RunVideoCommand; the initial values here are the defaults that kUsage
// gives in parentheses, so the two must change together.
struct VideoArgs {
    scenes::VideoPreviewOptions preview;
    platform::render::SizeI size{1280, 720};
    bool headless = false;
    std::optional<fs::path> screenshot;
    double screenshotAtSeconds = 1.5;
};

// Prints the problem followed by the whole usage text and returns 2, so a caller can report and
// leave with one return statement.
int Usage(const std::string& problem) {
    std::fprintf(stderr, "beatduel video: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

int Run(const VideoArgs& args) {
    // Tested before the engine or a window exists, so a folder without content ends with a hint
    // instead of an empty window.
    if (!fs::exists(args.preview.contentFolder / "content.json")) {
        std::fprintf(stderr, "beatduel video: no content in %s (build the demo_content target, or pass --content DIR)\n",
                     args.preview.contentFolder.string().c_str());
        return 1;
    }
    platform::Engine::Options engineOptions;
    engineOptions.screenWidth = args.size.width;
    engineOptions.screenHeight = args.size.height;
    platform::media::MediaOptions mediaOptions;
    mediaOptions.size = args.size;
    mediaOptions.layout = scenes::kLayoutSize;
    mediaOptions.title = "Beat Duel - " + args.preview.video;
    mediaOptions.screenshotPath = args.screenshot;
    mediaOptions.screenshotAtSeconds = args.screenshotAtSeconds;
    // CheckDisplay sits in the else branch, so it is called just for windowed runs; a headless run
    // does not depend on its answer.
    if (args.headless) {
        engineOptions.clock = platform::Engine::ClockMode::Manual;
        mediaOptions.display = platform::media::Display::Headless;
    } else if (const platform::Result<void> display = platform::media::CheckDisplay(); !display) {
        std::fprintf(stderr, "beatduel video: %s\n", display.Error().Text().c_str());
        return 1;
    }

    // The backend is built on the engine, so the engine must be declared first: locals are
    // destroyed in reverse order, and the backend goes before it.
    platform::Engine engine(engineOptions);
    platform::media::MediaBackend media(engine, mediaOptions);
    // The status below is read from the recent log, so it is emptied before the scene is built;
    // otherwise earlier messages could count as a playback failure.
    platform::Log::ClearRecent();
    scenes::BuildVideoPreview(engine, args.preview);
    if (args.headless) {
        // The preview quits when the video ends; a minute is far beyond any demo video.
        for (long frame = 0; frame < 60L * 60 && !engine.QuitRequested(); ++frame) engine.RunFrame();
    } else {
        engine.Run();
    }
    // The words "cannot be played" in the log are what makes the status 1. If that message is
    // reworded where it is logged, this search must follow.
    return platform::Log::Recent().find("cannot be played") == std::string::npos ? 0 : 1;
}

}  // namespace

int RunVideoCommand(const std::vector<std::string>& words) {
    VideoArgs args;
    args.preview.contentFolder = BEATDUEL_DEFAULT_CONTENT;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // An option that needs a value but is the last word fails its test and falls through to
        // the final branch, which calls it incomplete: "--size" alone returns 2.
        const bool hasValue = i + 1 < words.size();
        if (word == "--help" || word == "help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (word == "--content" && hasValue) {
            args.preview.contentFolder = words[++i];
        } else if (word == "--size" && hasValue) {
            if (!ParseSize(words[++i], args.size)) return Usage("--size takes WIDTHxHEIGHT, e.g. 1280x720.");
        } else if (word == "--no-subtitles") {
            args.preview.subtitles = false;
        } else if (word == "--headless") {
            args.headless = true;
        } else if (word == "--screenshot" && hasValue) {
            args.screenshot = fs::path(words[++i]);
        } else if (word == "--screenshot-at" && hasValue) {
            if (!ParseSeconds(words[++i], args.screenshotAtSeconds)) return Usage("--screenshot-at takes seconds, e.g. 1.5.");
        } else if (!word.empty() && word[0] != '-' && args.preview.video.empty()) {
            // Taken once: a second plain word finds the video already set and is refused as
            // unknown.
            args.preview.video = word;
        } else {
            return Usage("unknown or incomplete option \"" + word + "\".");
        }
    }
    if (args.preview.video.empty()) return Usage("name the video to play, e.g. apple.mp4.");
    try {
        // An exception from setting up or playing becomes a message and status 1, so it does not
        // end the process abnormally.
        return Run(args);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "beatduel video: %s\n", error.what());
        return 1;
    }
}

}  // namespace app
