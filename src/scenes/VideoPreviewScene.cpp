/*
 * Sets up one object whose routine plays a video, waits for its end and quits the engine. The
 * routine reads the component's fields, so BuildVideoPreview has to fill them before OnFirstActive
 * starts it.
 */
#include "scenes/VideoPreviewScene.h"

#include <memory>

#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/video/VideoPlayer.h"
#include "story/SubtitleDisplayer.h"
#include "story/SubtitleOverlay.h"

namespace scenes {
namespace {

// Plays the video, starts the subtitles with it, and quits when it has ended.
class VideoPreview : public platform::Component {
public:
    std::string video;
    // Stays null when the options turn subtitles off; Play then skips both subtitle calls.
    story::SubtitleDisplayer* subtitles = nullptr;

    platform::Routine Play() {
        const auto playback = platform::video::PlayFullScreen(video);
        if (subtitles) subtitles->StartSubtitles(playback);
        const platform::Operation<platform::video::VideoOutcome> ended = playback->Ended();
        const platform::OperationResult<platform::video::VideoOutcome> end = co_await ended;
        if (subtitles) subtitles->StopSubtitles();
        // Success only decides the log line; Quit follows either way, so a failed video doesn't
        // keep the engine running.
        if (end.Succeeded()) platform::Log::Line("Video \"" + video + "\" ended");
        gameObject().engine().Quit();
    }

protected:
    void OnFirstActive() override { StartRoutine(Play(), "VideoPreview.Play"); }
};

}  // namespace

void BuildVideoPreview(platform::Engine& engine, const VideoPreviewOptions& options) {
    // Play passes just a file name, so the folder must be set before it runs.
    platform::video::SetVideoFolder(options.contentFolder / "videos");
    platform::GameObject& root = engine.CreateObject("Video preview");
    auto& preview = root.AddComponent<VideoPreview>();
    preview.video = options.video;

    if (options.subtitles) preview.subtitles = &story::BuildSubtitleOverlay(engine, options.video, options.fadeSeconds);
}

}  // namespace scenes
