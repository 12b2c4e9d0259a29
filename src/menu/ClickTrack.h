#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"

namespace menu {

// A metronome as one clip in the mixer's format: `countIn` high clicks then `beats` lower
// ones, `beatMs` apart from the clip's first sample, each a short decaying tone starting on
// its sample, and a beat of silence after the last.
std::shared_ptr<const platform::audio::AudioClip> MakeClickTrack(int countIn, int beats, double beatMs);

// The first frame of click `index` (from 0, count-in included).
long long ClickFrame(int index, double beatMs);

}  // namespace menu
