#pragma once

// The story weeks' sounds: typing voices per speaker, the transformation, the animation's pacing
// sound and the intro clip that replaces a count-in.

#include <vector>

#include "music/Effects.h"

namespace contentgen::music {

std::vector<SoundEffect> StorySoundEffects();

}  // namespace contentgen::music
