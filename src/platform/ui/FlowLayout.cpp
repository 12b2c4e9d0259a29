/*
 * Places the active children that have a rectangle in a grid, and leaves them alone while nothing
 * the grid depends on has moved. LayOut records its settings, the width and each child's state as
 * it places them, and Changed compares the present against that record. A new input to the layout
 * therefore has to be added to both.
 */
#include "platform/ui/FlowLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {

bool Same(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

}  // namespace

float FlowLayout::OwnWidth() const {
    // Only a layout that fits its columns to the width depends on it.
    if (columns > 0) return 0;
    const auto* rect = gameObject().GetComponent<RectTransform>();
    return rect ? rect->Size().x : 0;
}

int FlowLayout::Across(float width) const {
    if (columns > 0) return columns;
    if (cell.x <= 0) return 1;
    // A width of 1000 with padding 20 and cells of 300 gives floor(960 / 300) = 3. The minimum of
    // 1 keeps LayOut from dividing by zero when the rectangle is narrower than a cell.
    return std::max(1, static_cast<int>(std::floor((width - 2 * padding.x) / cell.x)));
}

bool FlowLayout::Changed() const {
    if (!laidOut_ || columns != seenColumns_ || !Same(cell, seenCell_) || !Same(padding, seenPadding_)) return true;
    if (OwnWidth() != seenWidth_) return true;
    const std::vector<Transform*>& children = transform().Children();
    if (children.size() != seen_.size()) return true;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Seen& was = seen_[i];
        // A destroyed child's place can be taken by a new one at the same address: its
        // rectangle's reference tells them apart.
        if (children[i] != was.child || children[i]->gameObject().ActiveSelf() != was.active) return true;
        if (!was.hadRect) continue;
        const RectTransform* rect = was.rect.Get();
        if (!rect || !Same(rect->sizeDelta, was.size)) return true;
    }
    return false;
}

void FlowLayout::LayOutIfChanged() {
    if (Changed()) LayOut();
}

void FlowLayout::LayOut() {
    ++layouts_;
    laidOut_ = true;
    seenColumns_ = columns;
    seenCell_ = cell;
    seenPadding_ = padding;
    seenWidth_ = OwnWidth();
    const int across = Across(seenWidth_);
    const std::vector<Transform*>& children = transform().Children();
    seen_.resize(children.size());
    int slot = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        GameObject& object = children[i]->gameObject();
        auto* rect = object.GetComponent<RectTransform>();
        // Recorded for hidden children too, so that Changed can compare index by index and notice
        // one being shown.
        seen_[i] = {children[i], Ref<RectTransform>(rect), rect != nullptr, object.ActiveSelf(),
                    rect ? rect->sizeDelta : Vector2{}};
        // A skipped child takes no slot, so the next one closes the gap.
        if (!rect || !object.ActiveSelf()) continue;
        rect->anchorMin = rect->anchorMax = {0, 1};
        rect->pivot = {0.5f, 0.5f};
        const int column = slot % across;
        const int row = slot / across;
        // The half cell centres the child, whose pivot is its middle. With 3 across, cells of 300
        // by 60 and no padding, slot 4 is column 1, row 1, at (450, -90).
        rect->anchoredPosition = {padding.x + cell.x * (static_cast<float>(column) + 0.5f),
                                  -(padding.y + cell.y * (static_cast<float>(row) + 0.5f))};
        ++slot;
    }
}

}  // namespace platform
