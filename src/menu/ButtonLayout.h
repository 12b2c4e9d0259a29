#pragma once

#include <string_view>

#include "platform/Math.h"

namespace menu {

// The on-screen buttons sit in a canvas-wide container, anchored at its bottom-left with their
// pivot in their middle. A square button of side `size` at `position` is kept whole inside a
// canvas of `canvasSize`, so it can always be seen, pressed and grabbed again; a button larger
// than the canvas is centred.
platform::Vector2 KeepButtonInside(platform::Vector2 position, float size, platform::Vector2 canvasSize);

}  // namespace menu

namespace menu {

// The arrow layout a song plays with: the player's own, or the one the week being played
// forces for its run.
int ArrowPositionInPlay();
// The arrow layout a week of this bundle forces (LoadingTransition::forcedArrowPosition), or -1
// when it keeps the player's: whoever starts a week, the story menu or `--week`, uses it.
int WeekArrowPosition(std::string_view bundleName);

}  // namespace menu
