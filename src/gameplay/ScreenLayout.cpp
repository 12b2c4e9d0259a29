/*
 * Asks the song every frame to check for a changed screen size.
 */
#include "gameplay/ScreenLayout.h"

#include "gameplay/Song.h"

namespace gameplay {

void ScreenLayout::OnFrame() {
    if (song) song->FollowScreenSize();
}

}  // namespace gameplay
