#include "scenes/VideoPreviewScene.h"

#include <memory>

#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/video/VideoPlayer.h"
#include "scenes/SceneBuilding.h"
#include "story/SubtitleDisplayer.h"

namespace scenes {
namespace {

// Plays the video, starts the subtitles with it, and quits when it has ended.
class VideoPreview : public platform::Component {
public:
    std::string video;
    story::SubtitleDisplayer* subtitles = nullptr;

    platform::Routine Play() {
        const auto playback = platform::video::PlayFullScreen(video);
        if (subtitles) subtitles->StartSubtitles();
        const platform::Operation<platform::video::VideoOutcome> ended = playback->Ended();
        const platform::OperationResult<platform::video::VideoOutcome> end = co_await ended;
        if (subtitles) subtitles->StopSubtitles();
        if (end.Succeeded()) platform::Log::Line("Video \"" + video + "\" ended");
        gameObject().engine().Quit();
    }

protected:
    void OnFirstActive() override { StartRoutine(Play(), "VideoPreview.Play"); }
};

platform::Text& SubtitleLabel(platform::Engine& engine, platform::Transform& canvas, std::string name) {
    platform::RectTransform& rect = MakeRect(engine, std::move(name), canvas, {0.5f, 0.0f}, {0, 40}, {1100, 120},
                                             {0.5f, 0.0f});
    platform::Text& label = AddLabel(rect, "", 40,
                                     {platform::render::HorizontalAlign::Center, platform::render::VerticalAlign::Bottom},
                                     platform::Color::White(), true);
    label.bold = true;
    return label;
}

}  // namespace

void BuildVideoPreview(platform::Engine& engine, const VideoPreviewOptions& options) {
    platform::video::SetVideoFolder(options.contentFolder / "videos");
    platform::GameObject& root = engine.CreateObject("Video preview");
    auto& preview = root.AddComponent<VideoPreview>();
    preview.video = options.video;

    const std::filesystem::path srt =
        options.contentFolder / "videos" / std::filesystem::path(options.video).replace_extension(".srt");
    if (options.subtitles && platform::Files::IsFile(srt)) {
        platform::GameObject& canvas =
            MakeCanvas(engine, "Subtitles", platform::video::kVideoCanvasSortingOrder + 1, 0.5f);
        auto& subtitles = canvas.AddComponent<story::SubtitleDisplayer>();
        subtitles.Subtitle = platform::Files::ReadText(srt);
        subtitles.subtitleName = srt.filename().string();
        subtitles.FadeTime = options.fadeSeconds;
        subtitles.Text = &SubtitleLabel(engine, canvas.transform, "Text");
        subtitles.Text2 = &SubtitleLabel(engine, canvas.transform, "Text2");
        preview.subtitles = &subtitles;
    }
}

}  // namespace scenes
