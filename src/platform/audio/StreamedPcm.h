#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace platform::audio {

// Where a streamed clip's frames come from: a decoder that, once the stream is made, only the
// stream's worker thread uses.
class PcmSource {
public:
    virtual ~PcmSource() = default;
    // Moves to `frame` (0..the clip's length). Throws AudioDecodeError when it cannot.
    virtual void Seek(std::int64_t frame) = 0;
    // Decodes up to `frames` frames from where it stands into `out` (the clip's channel count
    // of samples per frame). Returns the frames written, 0 at the end of the data; throws
    // AudioDecodeError on damage it cannot read past.
    virtual std::int64_t Read(std::int16_t* out, std::int64_t frames) = 0;
};

struct StreamSizes {
    // The opening frames stay decoded, so a start or restart from the top never waits for the
    // worker; 1.5 s covers a worker held up by a busy machine.
    std::int64_t headFrames = 65536;
    // How far ahead of the player the worker decodes.
    std::int64_t ringFrames = 65536;
};

// What the reader does when the frames it asks for are not decoded yet.
enum class DecoderWait {
    Block,  // waits for the worker: offline renders come out whole
    Never,  // returns nothing at once: the audio thread plays silence rather than wait
};

// The decoded frames of a streamed clip: the head, kept whole, and a ring that a worker thread
// fills from the source ahead of the reading position. One thread reads at a time (the mixer
// that renders the clip); a jump of the reading position (a seek, a restart, a loop) makes the
// worker seek the source. The reader takes no lock and never allocates, so the audio callback
// can read; frames the worker has not reached yet read as nothing, and the caller plays
// silence for them while the mixer's position moves on as ever.
class StreamedPcm {
public:
    // Decodes the head and fills the ring on the calling thread (so the first seconds are ready
    // and damage there is reported at once), then starts the worker. Throws AudioDecodeError.
    StreamedPcm(std::unique_ptr<PcmSource> source, std::int64_t frames, int channels, std::string label,
                StreamSizes sizes = {});
    ~StreamedPcm();
    StreamedPcm(const StreamedPcm&) = delete;
    StreamedPcm& operator=(const StreamedPcm&) = delete;

    std::int64_t FrameCount() const { return frames_; }
    int Channels() const { return channels_; }

    // Reader: up to `frames` frames from `position` that lie next to each other in memory
    // (`channels` samples each), and lets go of what lies before `position`. Empty when nothing
    // is decoded there yet (with Never) or nothing will be (past the end, or the source failed).
    // With frames == 0 it only moves the reading position on.
    std::span<const std::int16_t> Read(std::int64_t position, std::int64_t frames, DecoderWait wait);

private:
    enum class Answer { Frames, NotYet, Never };
    struct Run {
        Answer answer = Answer::Never;
        std::span<const std::int16_t> samples;
    };

    Run TryRead(std::int64_t position, std::int64_t frames);
    void TakeAnswer();
    void Request(std::int64_t position);
    void LetGo(std::int64_t index);
    void Wake();
    void Work();
    // Worker: decodes into the ring from where it stands; false when there was nothing to do.
    bool Fill();
    void Progress();
    void Exhaust();
    void Fail(const std::exception& error);

    const std::int64_t frames_;
    const int channels_;
    const std::int64_t headFrames_;
    const std::int64_t ringFrames_;
    const std::string label_;
    std::vector<std::int16_t> head_;
    std::vector<std::int16_t> ring_;

    // What the reader writes and what the worker writes sit on separate cache lines, so the
    // two threads do not contend for one line on every read.
    // Reader to worker: ring slots let go, counted from the start (slot = index % ringFrames_),
    // and "decode from requestPosition_", a new epoch per request.
    alignas(64) std::atomic<std::int64_t> readIndex_{0};
    std::atomic<std::int64_t> requestPosition_{0};
    std::atomic<std::uint32_t> requestEpoch_{0};
    std::atomic<std::uint32_t> wake_{0};  // bumped for the worker
    std::atomic<bool> stop_{false};
    // Worker to reader: slots written; from slot answerIndex_ on, the ring holds frames from
    // answerPosition_; and the epoch for which nothing more will be written (end of data, or a
    // failed source), +1 so that 0 means none.
    alignas(64) std::atomic<std::int64_t> writeIndex_{0};
    std::atomic<std::int64_t> answerPosition_{0};
    std::atomic<std::int64_t> answerIndex_{0};
    std::atomic<std::uint32_t> answerEpoch_{0};
    std::atomic<std::uint32_t> exhaustedEpoch_{0};
    std::atomic<std::uint32_t> progress_{0};  // bumped for a blocked reader

    // Reader only (on a line of its own too).
    alignas(64) std::uint32_t epoch_ = 0;  // the last request made
    std::int64_t requested_ = 0;    // its position
    bool mapped_ = false;           // the answer to epoch_ has been taken
    std::int64_t basePosition_ = 0;  // the frame in slot baseIndex_
    std::int64_t baseIndex_ = 0;
    std::int64_t reading_ = 0;       // the reader's copy of readIndex_
    std::int64_t letGoSinceWake_ = 0;

    // Worker only (and the constructor before it starts).
    std::unique_ptr<PcmSource> source_;
    std::uint32_t served_ = 0;
    std::int64_t decodePosition_ = 0;
    std::int64_t written_ = 0;
    std::int64_t floor_ = 0;  // slots before this hold frames of an earlier request
    bool dry_ = false;     // nothing more to decode until the next seek (end of data or damage)
    bool warned_ = false;  // damage is logged once per clip
    std::thread worker_;
};

}  // namespace platform::audio
