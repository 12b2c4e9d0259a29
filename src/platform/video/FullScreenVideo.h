#pragma once

#include <memory>

#include "platform/Component.h"
#include "platform/render/Geometry.h"
#include "platform/video/FlashLimiter.h"
#include "platform/video/VideoPlayer.h"

namespace platform {
class AudioSource;
class Image;
namespace render {
class Texture;
}
}  // namespace platform

namespace platform::video {

class VideoDecoder;
struct VideoFrame;

// The component behind PlayFullScreen, on the root of the video's own canvas: a black backdrop
// that also takes every pointer press, the picture fitted into the screen over it, and an audio
// source for the sound track. It destroys its object when the video ends.
class FullScreenVideo : public Component {
public:
    FullScreenVideo(std::shared_ptr<VideoPlayback> playback, std::unique_ptr<VideoDecoder> decoder, Image& picture,
                    AudioSource& sound);
    // A copy of the tree would share the decoder; copies play nothing and end at once.
    FullScreenVideo(const FullScreenVideo& other);
    ~FullScreenVideo() override;

    // Pictures go through a FlashLimiter (the player's reduced flashing).
    bool softenFlashes = false;

protected:
    // Per-frame phase: starts the sound once the file is open, moves the picture clock on, takes
    // the picture due and uploads it when it changed, and ends the playback.
    void OnFrame() override;
    // Destroy phase: a video cut short by its scene's end reports Stopped.
    void OnDestroy() override;

private:
    void Start();
    void Show(const VideoFrame& frame);
    void End(VideoOutcome outcome, std::string error = {});

    std::shared_ptr<VideoPlayback> playback_;
    std::unique_ptr<VideoDecoder> decoder_;
    Image* picture_ = nullptr;
    AudioSource* sound_ = nullptr;
    std::shared_ptr<render::Texture> texture_;
    render::SizeI bounds_;
    std::uint64_t shownSequence_ = 0;
    double clockSeconds_ = 0.0;
    bool started_ = false;
    FlashLimiter flashes_;
};

}  // namespace platform::video
