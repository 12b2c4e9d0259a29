#pragma once

#include "platform/audio/MixerState.h"
#include "platform/audio/TimeStretcher.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace platform::audio {

// What happens to the clip of a one-shot that has finished. The mixer that the audio thread
// renders must keep it: dropping the last reference there would free a whole clip inside the
// callback. Its references go back to the main thread through MixerBridge instead.
enum class EndedClips { Release, Keep };

// Owns the sources and voices and mixes them. Not thread-safe by itself: one thread owns a
// Mixer. With the SDL device the frame loop owns one and the audio thread renders a copy kept in
// step by MixerBridge; offline and headless, the frame loop renders or advances it directly.
//
// Volumes are clamped to 0..1. Mute and pause keep the position (a muted source goes on
// advancing, so muted vocals stay locked to the music), looping wraps to the exact frame, Stop
// rewinds to the start, and a clip that ends without looping stops with its playback time at
// its length. Operations on a source that is not in use throw std::out_of_range.
//
// Streamed clips: the mixer the audio thread renders never waits for their decoder (what is not
// decoded yet is silent, the position moves on all the same); any other mixer waits, so an
// offline render is whole.
class Mixer {
public:
    explicit Mixer(EndedClips endedClips = EndedClips::Release, DecoderWait decoderWait = DecoderWait::Block);

    // Takes a free source slot; throws std::runtime_error when all kMaxSources are in use.
    SourceId CreateSource();
    // Stops everything the source plays and frees its slot.
    void ReleaseSource(SourceId id);

    // A new clip stops the source's own voice and rewinds it; its one-shots play on.
    void SetClip(SourceId id, std::shared_ptr<const AudioClip> clip);
    const std::shared_ptr<const AudioClip>& Clip(SourceId id) const;
    void SetVolume(SourceId id, float volume);
    float Volume(SourceId id) const;
    void SetMuted(SourceId id, bool muted);
    bool Muted(SourceId id) const;
    void SetLooping(SourceId id, bool looping);
    bool Looping(SourceId id) const;
    // Plays the source's own clip `tempo` times as fast (0.5..2), pitch kept; 1 plays it as it
    // is, untouched. Every source at a tempo other than 1 is mixed first and stretched as one,
    // at the tempo of the first of them, so the instrumental and vocals of a song stay
    // sample-locked: give them one tempo. Positions run at the tempo. Its one-shots do not
    // follow it. The first tempo other than 1 prepares the stretcher (it allocates).
    void SetTempo(SourceId id, float tempo);
    float Tempo(SourceId id) const;
    // Where the listener is in the source's clip at the start of the next block rendered, in
    // frames: behind PositionFrames by what the stretcher holds for a source at another tempo,
    // the same for the rest.
    double NextHeardFrames(SourceId id) const;
    // Frames of the source's clip one rendered frame moves on by.
    double ClipFramesPerFrame(SourceId id) const;
    // Allocates the stretcher, for a mixer that will render on a thread that must not allocate.
    void PrepareStretcher();
    // Whether any source is set to a tempo other than 1.
    bool AnyStretched() const;

    // Plays the clip from its start (restarting it if it plays) and lifts a pause.
    void Play(SourceId id);
    // Stops the clip and the source's one-shots and rewinds the clip to its start.
    void Stop(SourceId id);
    // Holds the clip and the one-shots where they are, until UnPause, Play or Stop.
    void Pause(SourceId id);
    void UnPause(SourceId id);
    // True while the source's own clip plays and is not paused (one-shots do not count).
    bool IsPlaying(SourceId id) const;
    bool IsPaused(SourceId id) const;

    // The position of the source's own clip, from the mixer's sample position.
    std::int64_t PositionFrames(SourceId id) const;
    double TimeSeconds(SourceId id) const;
    // Moves the clip to the nearest frame of `seconds`, clamped to the clip; a playing clip plays
    // on from there. Without a clip nothing happens.
    void SetTimeSeconds(SourceId id, double seconds);

    // Plays `clip` once on top of whatever the source plays, at the source's volume times
    // `volumeScale` (0..1). One-shots overlap; when all kMaxOneShots voices are busy the oldest
    // one-shot gives up its voice.
    void PlayOneShot(SourceId id, std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    int PlayingOneShots(SourceId id) const;

    void SetMasterVolume(float volume);
    float MasterVolume() const;

    // Mixes the next frames into an interleaved stereo buffer (its size / 2 frames), moving every
    // playing voice on. The sum is clamped to full scale rather than soft-clipped: below full
    // scale the output is the exact sum of the sources, which keeps levels true at the usual
    // settings; a soft clipper would colour every loud passage to save the rare overload.
    // Allocation-free, so it can run inside the audio callback.
    void Render(std::span<float> interleaved);
    void Render(std::span<std::int16_t> interleaved);
    // Moves every playing voice on by `frames` exactly as Render would, without mixing.
    void Advance(std::int64_t frames);

private:
    friend class MixerBridge;

    SourceSlot& Slot(SourceId id);
    const SourceSlot& Slot(SourceId id) const;
    void FreeOneShot(Voice& voice);
    void Mix(float* out, std::int64_t frames);
    void AdoptStretcher(std::unique_ptr<TimeStretcher> stretcher);
    // The tempo the stretched sources play at now, or 0 when none of them plays.
    float StretchedTempo() const;
    bool Stretched(const SourceSlot& slot) const;
    void MixStretched(float* out, std::int64_t frames, float tempo);
    // Fills the stretcher with another piece of the stretched sources; false when none played.
    bool FeedStretcher(std::int64_t frames);

    MixerState state_;
    EndedClips endedClips_;
    DecoderWait decoderWait_;
    static constexpr std::size_t kScratchFrames = 512;
    std::array<float, kScratchFrames * 2> scratch_{};

    // The stretched sources' own state: what the stretcher was fed from, and how far the frames
    // it gave out have moved them on since (in clip frames), so what is heard can be told.
    std::unique_ptr<TimeStretcher> stretcher_;
    std::array<std::uint32_t, kMaxSources> stretchedRevision_{};
    std::array<std::int64_t, kMaxSources> stretchedFrom_{};
    std::array<bool, kMaxSources> stretchedFed_{};
    double stretchedMoved_ = 0.0;
    double advanceCarry_ = 0.0;  // a fraction of a clip frame, for silent advancing
    std::array<float, TimeStretcher::kMaxPutFrames * 2> feed_{};
    std::array<float, TimeStretcher::kMaxReceiveFrames * 2> stretched_{};
};

}  // namespace platform::audio
