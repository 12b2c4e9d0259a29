#pragma once

#include "platform/audio/Mixer.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>

namespace platform::audio {

// When a block is rendered, as the device that asks for it tells: the instant of its callback
// on the engine clock's scale, and how many frames it still has queued ahead of this block (so
// at that instant the speaker plays the frame that many before the block's first). An
// unstamped moment says nothing about when anything is heard.
struct RenderMoment {
    bool stamped = false;
    double atSeconds = 0.0;
    std::int64_t queuedFrames = 0;
};

// Where the device had got to in a source's clip, from one callback: at `atSeconds` (engine
// clock) the speaker played clip frame `frames`, which is negative while the clip's start is
// still queued. Only callbacks during which the clip played unpaused, since its last start or
// seek, say this.
struct HeardPosition {
    double atSeconds = 0.0;
    double frames = 0.0;
    std::uint64_t callback = 0;  // counts callbacks, so a repeated report can be told apart
};

// Keeps the audio thread's copy of the mixer in step with the frame loop's Mixer.
//
// Why a state copy under a short std::mutex rather than a lock-free command queue: the frame
// loop edits its own Mixer freely and publishes the whole state once per frame (Exchange), so
// every edit of one frame reaches the audio thread at the same sample. That is what keeps the
// instrumental and the vocals sample-locked although the game starts them with two separate
// Play calls; a per-call queue or lock could let a callback fall between the two. The mutex
// guards only a swap of the published state in and a copy of the positions out, a few
// microseconds, never the mixing itself, and neither side allocates while holding it.
//
// Clip lifetimes: the audio thread never drops a clip reference. Voices it replaces are swapped
// into the published slot, which the frame loop overwrites on its next Exchange, so the last
// reference to a clip always dies on the frame loop.
class MixerBridge {
public:
    MixerBridge();

    // Frame loop, once per frame: takes over the positions and ends the audio thread last
    // reported (where no edit since then overrides them), then publishes `front`.
    void Exchange(Mixer& front);

    // Audio thread: applies the latest publication and mixes the next frames.
    void Render(std::span<float> interleaved, const RenderMoment& moment = {});

    // Frame loop: what the latest stamped callback taken over by Exchange said about the
    // source's own clip; empty when that callback did not play it (stopped, paused, ended, or
    // it has been started, moved or changed since).
    std::optional<HeardPosition> Heard(SourceId id, const Mixer& front) const;

    // Frame loop, only while no audio thread renders (after the device closed): forgets the
    // audio side's copy, so the next device starts from the next publication alone.
    void Reset();

private:
    struct VoiceReport {
        std::uint32_t revision = 0;
        std::int64_t positionFrames = 0;
        VoicePhase phase = VoicePhase::Idle;
    };
    // A source's own voice as a callback began: the block's first frame, if it played.
    struct BlockStart {
        std::uint32_t revision = 0;
        double heardFrames = 0.0;     // the clip frame of the block's first frame
        double framesPerFrame = 1.0;  // clip frames per frame played (the source's tempo)
        bool played = false;
    };
    struct Report {
        std::array<VoiceReport, kMaxSources> sources;
        std::array<VoiceReport, kMaxOneShots> oneShots;
        std::array<BlockStart, kMaxSources> blockStarts;
        RenderMoment moment;
        std::uint64_t callback = 0;
        bool fresh = false;
    };

    static void TakeOver(MixerState& published, MixerState& working);
    static void Fill(const MixerState& working, Report& report);
    static void Apply(const Report& report, Mixer& front);
    void KeepHeard(const Report& report);

    std::mutex mutex_;
    MixerState published_;  // guarded by mutex_
    bool publishedFresh_ = false;  // guarded by mutex_
    Report report_;  // guarded by mutex_

    MixerState staging_;  // frame loop only
    struct KeptHeard {
        std::uint32_t revision = 0;
        bool valid = false;
        HeardPosition position;
    };
    std::array<KeptHeard, kMaxSources> heard_{};  // frame loop only
    Mixer working_{EndedClips::Keep, DecoderWait::Never};  // audio thread only
    std::array<BlockStart, kMaxSources> blockStarts_{};  // audio thread only
    std::uint64_t callbacks_ = 0;  // audio thread only
    // Made and prepared on the frame loop the first time a source plays at another tempo, and
    // handed to the audio thread's mixer, which must not allocate it itself.
    std::unique_ptr<TimeStretcher> pendingStretcher_;  // guarded by mutex_
    bool stretcherHanded_ = false;  // frame loop only
};

}  // namespace platform::audio
