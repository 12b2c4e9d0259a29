#pragma once

// The two tracks of a song, arranged from its score: the instrumental (drums, bass, chords) and
// the vocals, where every chart note of either singer is a sung note at its exact time.

#include <cstdint>

#include "Composition.h"
#include "music/Track.h"

namespace contentgen::music {

// Stereo. The seed varies the drum and bass patterns between songs.
Track ArrangeInstrumental(const Score& score, std::uint32_t seed);

// Mono. The boyfriend sings bright in the key's register, the opponent darker and shifted by
// the score's opponent octave. A hold is sung for exactly its length.
Track ArrangeVocals(const Score& score);

// Frames one sung note lasts before its release: a hold its length, a tap until shortly before
// the singer's next note, at most a beat.
std::int64_t SungFrames(const Score& score, const SungNote& note, const SungNote* nextOfSameSinger);

}  // namespace contentgen::music
