#pragma once

#include <optional>

#include "chart/VyxSong.h"

namespace Vyxora {

enum class NoteSide { Player, Opponent };

// Where a chart note plays. Lanes are 0 left, 1 down, 2 up, 3 right.
struct NotePlacement {
    int lane = 0;
    NoteSide side = NoteSide::Player;
};

// The chart's rule: the section's owner is the player when `mustHitSection` is set, else the
// opponent; a type above 3 belongs to the other side; the lane is the type's remainder by 4
// with the type's sign. Empty for a negative remainder, which plays nowhere.
std::optional<NotePlacement> PlaceNote(VyxSong::NoteType type, bool mustHitSection);

}  // namespace Vyxora
