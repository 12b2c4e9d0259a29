#pragma once

#include "platform/audio/Mixer.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <span>

namespace platform::audio {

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
    void Render(std::span<float> interleaved);

    // Frame loop, only while no audio thread renders (after the device closed): forgets the
    // audio side's copy, so the next device starts from the next publication alone.
    void Reset();

private:
    struct VoiceReport {
        std::uint32_t revision = 0;
        std::int64_t positionFrames = 0;
        VoicePhase phase = VoicePhase::Idle;
    };
    struct Report {
        std::array<VoiceReport, kMaxSources> sources;
        std::array<VoiceReport, kMaxOneShots> oneShots;
        bool fresh = false;
    };

    static void TakeOver(MixerState& published, MixerState& working);
    static void Fill(const MixerState& working, Report& report);
    static void Apply(const Report& report, Mixer& front);

    std::mutex mutex_;
    MixerState published_;  // guarded by mutex_
    bool publishedFresh_ = false;  // guarded by mutex_
    Report report_;  // guarded by mutex_

    MixerState staging_;  // frame loop only
    Mixer working_{EndedClips::Keep, DecoderWait::Never};  // audio thread only
};

}  // namespace platform::audio
