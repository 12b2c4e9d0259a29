#pragma once

#include "gameplay/Song.h"

namespace story {

// The wait of a scripted step at `seconds` left: met once the song's remaining time, in whole
// seconds, is `seconds` or less (at once for a threshold above the song's length).
inline auto RemainingAtMost(float seconds) {
    return [seconds] {
        const gameplay::Song* song = gameplay::Song::instance.Get();
        return !song || song->Checktime <= seconds;
    };
}

}  // namespace story
