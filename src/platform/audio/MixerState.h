#pragma once

#include "platform/audio/AudioClip.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform::audio {

// Fixed pools: playing a sound never allocates. A source is a slot with one voice for its own
// clip; one-shots draw from a pool shared by all sources.
inline constexpr std::size_t kMaxSources = 64;
inline constexpr std::size_t kMaxOneShots = 64;

struct SourceId {
    std::uint16_t index = 0;
};

enum class VoicePhase : std::uint8_t {
    Idle,     // never started, stopped, or a one-shot that has finished (its slot is free)
    Playing,  // advancing, unless its source is paused
    Ended,    // ran off the end of its clip without looping; the position stays at the end
};

// One clip at one position, counted in frames of the mixer rate.
struct Voice {
    std::shared_ptr<const AudioClip> clip;
    std::int64_t positionFrames = 0;
    float volumeScale = 1.0f;
    VoicePhase phase = VoicePhase::Idle;
    // Bumped by every edit that moves the position or the phase by decree (start, stop, seek,
    // new clip, freeing). The audio thread's position for a voice is taken over only while the
    // revisions still match, so an edit is never undone by a report that predates it.
    std::uint32_t revision = 0;
    std::uint16_t owner = 0;       // one-shots: the source that played it
    std::uint64_t startOrder = 0;  // one-shots: when all are busy the oldest is replaced
};

struct SourceSlot {
    bool inUse = false;
    float volume = 1.0f;
    bool muted = false;
    bool looping = false;
    bool paused = false;  // holds the source's own voice and its one-shots where they are
    // Other than 1: the source's own clip plays this much faster, pitch kept (Mixer::SetTempo).
    float tempo = 1.0f;
    Voice main;
};

// Everything the mixer knows; plain data so the audio thread can take over a copy of it.
struct MixerState {
    std::array<SourceSlot, kMaxSources> sources;
    std::array<Voice, kMaxOneShots> oneShots;
    float masterVolume = 1.0f;
    std::uint64_t nextStartOrder = 1;
};

}  // namespace platform::audio
