#include "gameplay/JudgementColumn.h"

#include <algorithm>

namespace gameplay {
namespace {

constexpr float kReceptorHeight = 4.45f;
constexpr float kRise = 1.3f;         // a popup rises this far and sinks back
constexpr float kGap = 0.1f;          // between a popup, the counter and the receptors
constexpr float kEdgeMargin = 0.15f;  // from the screen's side
// The counter's lower edge on the stage: where it has always stood, clear of the health icons.
float StageComboBottom(float lineHeight) { return -1.0f + 1.5f * lineHeight; }

}  // namespace

JudgementColumn LayOutJudgementColumn(menu::JudgementPlace place, float stageX, float lanesX, const JudgementSizes& sizes) {
    const float popupHalf = sizes.popup.y * 0.5f;
    JudgementColumn column;
    if (place == menu::JudgementPlace::Lanes) {
        column.x = lanesX;
        column.popupHigh = kReceptorHeight - sizes.receptorHalfHeight - kGap - popupHalf;
        column.popupLow = column.popupHigh - kRise;
        column.comboBottom = column.popupLow - popupHalf - kGap - sizes.combo.y;
    } else {
        column.x = stageX;
        column.comboBottom = StageComboBottom(sizes.comboLineHeight);
        column.popupLow = std::max(0.2f, column.comboBottom + sizes.combo.y + kGap + popupHalf);
        column.popupHigh = column.popupLow + kRise;
    }
    const float halfWidth = std::max(sizes.popup.x, sizes.combo.x) * 0.5f;
    const float reach = std::max(0.0f, sizes.viewHalfWidth - halfWidth - kEdgeMargin);
    column.x = std::clamp(column.x, -reach, reach);
    return column;
}

}  // namespace gameplay
