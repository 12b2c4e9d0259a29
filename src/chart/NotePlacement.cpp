/*
 * Maps a note type to lane and side: in a player section, type 6 gives lane 2 on the opponent's
 * side, while -1 plays nowhere.
 */
#include "chart/NotePlacement.h"

#include "chart/CModAPI.h"

namespace Vyxora {

std::optional<NotePlacement> PlaceNote(VyxSong::NoteType type, bool mustHitSection) {
    const auto code = static_cast<std::int32_t>(type);
    const std::int32_t lane = CModAPI::Remainder(code, 4);
    if (lane < 0) return std::nullopt;
    const bool player = code > 3 ? !mustHitSection : mustHitSection;
    return NotePlacement{lane, player ? NoteSide::Player : NoteSide::Opponent};
}

}  // namespace Vyxora
