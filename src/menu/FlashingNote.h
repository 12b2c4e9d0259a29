#pragma once

namespace menu {

// At the game's first start, once ever: a notice saying that the game flashes and where reduced
// flashing is. Kept as told in the preferences store, so it never comes again.
void TellAboutReducedFlashingOnce();

// The store's key that says it was told.
inline constexpr const char* kFlashingNoteKey = "reducedFlashingNoteShown";

}  // namespace menu
