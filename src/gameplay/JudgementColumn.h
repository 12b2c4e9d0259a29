#pragma once

#include "menu/RunSettings.h"
#include "platform/Math.h"

namespace gameplay {

// What the column of judgement popups and the combo counter is laid out from, in world units.
struct JudgementSizes {
    platform::Vector2 popup;         // the largest popup as drawn (its template's scale applied)
    platform::Vector2 combo;         // the counter at its largest ("9999" grown by a hit)
    float comboLineHeight = 0;       // one line of the counter at rest
    float receptorHalfHeight = 0;    // of the player's receptors
    float viewHalfWidth = 0;         // what the interface camera sees either side of its centre
};

// Where the popups and the counter go. Heights are play heights (PlayHeight mirrors them for
// downscroll); x is the column's centre.
struct JudgementColumn {
    float x = 0;
    float popupLow = 0.2f;   // a popup's centre when it appears and when it goes
    float popupHigh = 1.5f;  // and at the top of its rise
    float comboBottom = 0;   // the counter's lower edge; a hit grows it upwards from there
};

// Stage: the column at `stageX`, the counter where it stands clear of the health icons, and each
// popup rising above it (from 0.2 when that clears the counter). Lanes: centred on `lanesX`
// with the popups' rise just under the receptors and the counter under them. Either way the
// column is moved in as far as it takes to stay on screen.
JudgementColumn LayOutJudgementColumn(menu::JudgementPlace place, float stageX, float lanesX, const JudgementSizes& sizes);

}  // namespace gameplay
