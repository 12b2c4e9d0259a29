#include "menu/FlashingNote.h"

#include "platform/Notice.h"
#include "platform/Prefs.h"

namespace menu {

void TellAboutReducedFlashingOnce() {
    platform::Prefs& prefs = platform::Prefs::Shared();
    const auto told = prefs.ReadInt(kFlashingNoteKey);
    // A store that cannot say is not a first start worth a notice every time.
    if (!told.Ok() || told.Value()) return;
    platform::Notices::Post("reduced-flashing",
                            "Sensitive to flashing? Options, Play options, Reduced flashing tones it down.");
    prefs.SetInt(kFlashingNoteKey, 1);
}

}  // namespace menu
