#pragma once

#include <span>
#include <string_view>

#include "platform/Math.h"

namespace menu {

// The on-screen buttons sit in a canvas-wide container, anchored at its bottom-left with their
// pivot in their middle. A square button of side `size` at `position` is kept whole inside a
// canvas of `canvasSize`, so it can always be seen, pressed and grabbed again; a button larger
// than the canvas is centred.
platform::Vector2 KeepButtonInside(platform::Vector2 position, float size, platform::Vector2 canvasSize);

// A rectangle in the buttons' container, from its bottom-left corner, in canvas units.
struct LayoutArea {
    platform::Vector2 min;
    platform::Vector2 max;
};

// Where the song scene puts its pause button: anchored at the canvas's top-right corner.
struct CornerPlace {
    platform::Vector2 anchor;
    platform::Vector2 position;
    platform::Vector2 size;
};
inline constexpr CornerPlace kPauseButtonPlace{{1, 1}, {-60, -50}, {80, 70}};

// The area of a control placed by a point anchor (centred pivot) in a container of `canvasSize`.
LayoutArea AreaOf(const CornerPlace& place, platform::Vector2 canvasSize);
// The song's pause button in a container of `canvasSize`: a lane button must never cover it,
// or a touch player could not pause.
LayoutArea PauseButtonArea(platform::Vector2 canvasSize);

// KeepButtonInside, and then out of every area of `keepClear` (the pause button, the editor's
// own controls): the button moves the shortest way that clears them and stays inside. A
// button too large to clear them all is only kept inside.
platform::Vector2 KeepButtonClear(platform::Vector2 position, float size, platform::Vector2 canvasSize,
                                  std::span<const LayoutArea> keepClear);

}  // namespace menu

namespace menu {

// The arrow layout a song plays with: the player's own (`chosen`, the run's setting), or the
// one the week being played forces for its run.
int ArrowPositionInPlay(int chosen);

// The arrow layout a week forces on its run (the Ombrin week plays layout 3, the Zanthor week
// layout 2), or -1 for the player's own. Every way of starting a week sets it from here.
int WeekArrowPosition(std::string_view bundleName);

}  // namespace menu
