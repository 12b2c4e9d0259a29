#pragma once

namespace gameplay {

// A height in the play area as the player sees it. With downscroll (the run's setting) the UI
// camera looks further up and everything but the receptors (at 4.45) is mirrored about them:
// notes, judgement popups and the combo counter.
inline float PlayHeight(float y, bool downscroll) { return downscroll ? 8.9f - y : y; }

}  // namespace gameplay
