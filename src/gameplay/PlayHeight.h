#pragma once

#include "menu/OptionsV2.h"

namespace gameplay {

// A height in the play area as the player sees it. With downscroll the UI camera looks
// further up and everything but the receptors (at 4.45) is mirrored about them: notes,
// judgement popups and the combo counter.
inline float PlayHeight(float y) { return menu::OptionsV2::Downscroll() ? 8.9f - y : y; }

}  // namespace gameplay
