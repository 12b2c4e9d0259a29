#pragma once

namespace gameplay {

// Score and combo counters of one run. The game keeps currentScore, currentCombo and
// totalNoteHits; the others are kept for the record.
struct PlayerStat {
    int highestCombo = 0;
    int currentCombo = 0;
    int hitNotes = 0;
    int totalNoteHits = 0;
    int currentScore = 0;
    int missedHits = 0;
    int totalSicks = 0;
    int totalGoods = 0;
    int totalBads = 0;
    int totalShits = 0;
};

}  // namespace gameplay
