/*
 * Turns a file name into a running full-screen playback. PlayFullScreen checks the name, finds the
 * file and builds a canvas with a black backdrop, a picture and a sound source, then hands the
 * decoder to a FullScreenVideo component on the same root object. Caller and component share one
 * VideoPlayback, whose End settles it once. A name or file that fails the checks ends the playback
 * before any object is created.
 */
#include "platform/video/VideoPlayer.h"

#include <algorithm>
#include <system_error>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/StaticReset.h"
#include "platform/assets/Catalogue.h"
#include "platform/assets/SafePath.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/video/FullScreenVideo.h"
#include "platform/video/VideoDecoder.h"

namespace platform::video {
namespace {

std::filesystem::path g_folder;
const StaticResetRegistration kResetFolder{[] { g_folder.clear(); }};


}  // namespace

// A finished playback reports 1 even when it failed or was stopped. An unknown length reports 0
// until the end; otherwise 15 s of 60 s gives 0.25, and the clamp holds a position past the stated
// length at 1.
float VideoPlayback::Progress() const {
    if (IsDone()) return 1.0f;
    if (durationSeconds_ <= 0.0) return 0.0f;
    return static_cast<float>(std::clamp(positionSeconds_ / durationSeconds_, 0.0, 1.0));
}

// The first outcome wins and later calls change nothing. outcome_ is set before ended_ completes,
// so code reacting to the completion already finds IsDone true.
void VideoPlayback::End(VideoOutcome outcome, std::string error) {
    if (IsDone()) return;
    outcome_ = outcome;
    switch (outcome) {
        case VideoOutcome::Failed: {
            std::string message = "Video \"" + fileName_ + "\" cannot be played: " + error;
            Log::Warning(message);
            ended_.SetError(std::move(message));
            break;
        }
        case VideoOutcome::Stopped:
            ended_.SetStopped();
            break;
        default:
            ended_.SetResult(outcome);
            break;
    }
    error_ = std::move(error);
}

void SetVideoFolder(std::filesystem::path folder) { g_folder = std::move(folder); }

std::filesystem::path VideoFolder() {
    if (!g_folder.empty()) return g_folder;
    return assets::Catalogue::Current().ContentRoot() / "videos";
}

std::shared_ptr<const VideoPlayback> PlayFullScreen(std::string_view fileName, VideoOptions options) {
    // Made before the checks, so a failure comes back through the same object as a success and the
    // caller gets no null pointer.
    auto playback = std::make_shared<VideoPlayback>(std::string(fileName));
    // Names come from content records: they stay inside the video folder.
    auto fail = [&](std::string error) {
        playback->End(VideoOutcome::Failed, std::move(error));
        return playback;
    };
    // Must come before the join below: operator/ drops the folder when its right side is absolute,
    // so "videos" / "/a/b.mp4" would be "/a/b.mp4".
    if (!assets::IsSafeRelativePath(fileName)) return fail("not a file name of the video folder");
    const std::filesystem::path path = VideoFolder() / std::filesystem::path(std::string(fileName));
    std::error_code error;
    // With the error_code overload a path that cannot be examined counts as no regular file
    // instead of throwing.
    if (!std::filesystem::is_regular_file(path, error)) return fail("no such file (" + path.string() + ")");

    Engine& engine = Engine::Current();
    GameObject& root = engine.CreateObject("Full-screen video " + std::string(fileName));
    auto& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = kVideoCanvasSortingOrder;
    root.AddComponent<RectTransform>();

    GameObject& backdropObject = engine.CreateObject("Backdrop", &root.transform);
    backdropObject.AddComponent<RectTransform>().Stretch();
    auto& backdrop = backdropObject.AddComponent<Image>();
    backdrop.SetColor(Color::Black());
    backdrop.raycastTarget = true;  // no press reaches what lies under the video

    GameObject& pictureObject = engine.CreateObject("Picture", &root.transform);
    pictureObject.AddComponent<RectTransform>().Stretch();
    auto& picture = pictureObject.AddComponent<Image>();
    picture.preserveAspect = true;
    picture.raycastTarget = false;
    picture.SetEnabled(false);  // until the first picture: an image without a sprite is a white box

    auto& sound = root.AddComponent<AudioSource>();
    sound.volume = std::clamp(options.volume, 0.0f, 1.0f);

    // The worker starts decoding here, before the component exists; the unique_ptr then passes to
    // the component, which decides how long the decoder lives.
    auto decoder = std::make_unique<VideoDecoder>(path, Canvas::ScreenSize());
    root.AddComponent<FullScreenVideo>(playback, std::move(decoder), picture, sound).softenFlashes = options.softenFlashes;
    return playback;
}

}  // namespace platform::video
