/*
 * Notes each index and starts the current song within Init, if there is one.
 */
#include "support/game/InstantStory.h"

#include "gameplay/Song.h"

namespace testing_support {

void InstantStory::Init(int index) {
    indices.push_back(index);
    if (gameplay::Song* song = gameplay::Song::instance.Get()) song->CallStartSong();
}

}  // namespace testing_support
