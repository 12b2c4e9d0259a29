#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Operation.h"
#include "platform/Routine.h"

namespace platform::video {

// The video's canvas sits above every canvas of the game; a layer that must show over the
// video (subtitles) takes a higher sorting order.
inline constexpr int kVideoCanvasSortingOrder = 30000;

enum class VideoOutcome {
    Playing,
    Finished,  // played to its end
    Failed,    // could not be opened or decoded; a warning naming the file was logged
    Stopped,   // its scene ended first
};

struct VideoOptions {
    float volume = 1.0f;  // of the sound track, 0..1
    bool softenFlashes = false;  // dims pictures that flash much brighter than the one before (FlashLimiter)
};

// One full-screen playback. Done when the video has ended, when it could not be played, or when
// its scene was unloaded. A routine awaits its end with
//     platform::OperationResult<VideoOutcome> end = co_await video->Ended();
// (Succeeded with Finished; Failed with the reason; Stopped when its scene went first), or with
// co_await platform::WaitFor(video). It is frame-loop work, so a headless engine never blocks a
// frame for it. There is no skip: a polite stop of the waiting routine ends its wait, not the
// video.
class VideoPlayback final : public AsyncOperation {
public:
    explicit VideoPlayback(std::string fileName) : fileName_(std::move(fileName)) {}

    bool IsDone() const override { return outcome_ != VideoOutcome::Playing; }
    float Progress() const override;
    bool IsBackgroundWork() const override { return false; }
    Operation<VideoOutcome> Ended() const { return ended_.GetOperation(); }

    VideoOutcome Outcome() const { return outcome_; }
    const std::string& FileName() const { return fileName_; }
    // Why it could not be played; empty otherwise.
    const std::string& Error() const { return error_; }
    // The picture clock in seconds from the video's start (the sound track's position while it
    // plays), its length, and the distinct pictures shown so far.
    double PositionSeconds() const { return positionSeconds_; }
    double DurationSeconds() const { return durationSeconds_; }
    std::uint64_t PicturesShown() const { return picturesShown_; }
    bool HasSound() const { return hasSound_; }

private:
    friend class FullScreenVideo;
    friend std::shared_ptr<const VideoPlayback> PlayFullScreen(std::string_view, VideoOptions);

    // Ends the playback once; a failure is logged as a warning naming the file.
    void End(VideoOutcome outcome, std::string error = {});

    std::string fileName_;
    std::string error_;
    VideoOutcome outcome_ = VideoOutcome::Playing;
    double positionSeconds_ = 0.0;
    double durationSeconds_ = 0.0;
    std::uint64_t picturesShown_ = 0;
    bool hasSound_ = false;
    CompletionSource<VideoOutcome> ended_;
};

// Plays a video file of the app's own files (named by file name, looked up in VideoFolder())
// full screen over everything, on black, with its sound through the game's mixer, and with no
// control to skip it. The pictures follow the sound's clock. Main thread; the playback runs in
// the per-frame phase of the frames after this call. A missing or undecodable file logs a
// warning and reports done (Failed): at once when the file is missing, in the next frame when
// it does not decode. On a manual clock the decoding holds each frame until the picture due is
// known, so headless runs see the same pictures and end on the same frame on every machine.
std::shared_ptr<const VideoPlayback> PlayFullScreen(std::string_view fileName, VideoOptions options = {});

// Where PlayFullScreen finds its files: "videos/" of the content folder (the catalogue's content
// root) unless set. Setting an empty path goes back to that default.
void SetVideoFolder(std::filesystem::path folder);
std::filesystem::path VideoFolder();

}  // namespace platform::video
