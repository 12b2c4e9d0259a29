#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/audio/AudioClip.h"
#include "platform/render/Geometry.h"
#include "platform/render/Image.h"

namespace platform::video {

// One decoded picture, already scaled to the output size, with its place on the video's clock
// (seconds from the start of the file).
struct VideoFrame {
    double startSeconds = 0.0;
    double endSeconds = 0.0;
    std::uint64_t sequence = 0;  // counts the pictures of the file from 1
    render::DecodedImage image;
};

// Reads a video file with FFmpeg on a worker thread of its own.
//
// The worker first decodes the whole sound track into one clip in the mixer's format (through
// libswresample), so the mixer can play it like any other clip and the picture clock can follow
// its position; sound is small next to pictures, a minute of it is about 10 MB. It then decodes
// the pictures ahead of the player into a ring of kSlots frames, scaling each with swscale to
// fit (keeping its shape) the bounds the main thread gave last: the screen, for a full-screen
// video. Pictures and buffers are reused, so in steady
// play neither side allocates a frame.
//
// The main thread asks for the picture of a moment with FrameAt. On the real clock it takes
// what the worker has ready and never waits; on a manual clock (Wait::UntilKnown) it waits for
// the worker until the answer is certain, so a headless run shows the same pictures on every
// machine however fast its cores are.
class VideoDecoder {
public:
    static constexpr std::size_t kSlots = 4;

    enum class State { Opening, Ready, Failed };
    enum class Wait { No, UntilKnown };

    // Starts the worker at once. Pictures are scaled to fit in `bounds`; they keep their own
    // size when it is empty.
    VideoDecoder(std::filesystem::path file, render::SizeI bounds);
    // Stops the worker and waits for it.
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Main thread. With Wait::UntilKnown blocks until the file is open (or failed).
    State GetState(Wait wait = Wait::No) const;
    // What went wrong, once Failed.
    std::string Error() const;
    // Once Ready: the sound track (nullptr for a file without one), the pictures' own size and
    // frame rate.
    std::shared_ptr<const audio::AudioClip> Sound() const { return sound_; }
    render::SizeI SourceSize() const { return sourceSize_; }
    double FrameSeconds() const { return frameSeconds_; }
    // The container's stated length (0 when it states none).
    double DurationSeconds() const { return durationSeconds_; }

    // Pictures decoded from now on are scaled to fit in these bounds.
    void SetBounds(render::SizeI bounds);
    // The size a picture of `source` takes in `bounds`.
    static render::SizeI Fit(render::SizeI source, render::SizeI bounds);

    // The latest picture that starts at or before `seconds`, dropping the older ones queued; the
    // picture shown last while the next one is not due (or not decoded yet); nullptr before the
    // first. The frame stays valid until the next call.
    const VideoFrame* FrameAt(double seconds, Wait wait);
    // True once every picture has been taken and the worker has reached the file's end; then
    // `LastEndSeconds` is when the last picture stops.
    bool Exhausted() const;
    double LastEndSeconds() const;

private:
    void Run();
    void Decode();

    std::filesystem::path file_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    State state_ = State::Opening;  // guarded
    std::string error_;             // guarded
    bool stop_ = false;             // guarded
    bool endOfFile_ = false;        // guarded
    double lastEndSeconds_ = 0.0;   // guarded
    render::SizeI bounds_;          // guarded
    std::array<VideoFrame, kSlots> slots_;
    // Queued slots in picture order, and the slot the main thread holds (-1: none).
    std::array<int, kSlots> queue_{};  // guarded
    std::size_t queueHead_ = 0;        // guarded
    std::size_t queueCount_ = 0;       // guarded
    int current_ = -1;                 // guarded
    std::array<bool, kSlots> free_{};  // guarded

    // Written by the worker before it reports Ready, read by the main thread after.
    std::shared_ptr<const audio::AudioClip> sound_;
    render::SizeI sourceSize_;
    double frameSeconds_ = 1.0 / 30.0;
    double durationSeconds_ = 0.0;

    std::atomic<bool> abandoned_{false};  // the destructor's stop, as FFmpeg's reads see it
    std::thread worker_;
};

}  // namespace platform::video
