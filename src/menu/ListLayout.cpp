/*
 * Writes the anchors, pivot and position of the shown children on each pass, so a position set
 * elsewhere on such a child is overwritten.
 */
#include "menu/ListLayout.h"

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace menu {

void ListLayout::Rebuild() {
    int slot = 0;
    const int across = columns > 0 ? columns : 1;
    for (platform::Transform* child : transform().Children()) {
        platform::GameObject& object = child->gameObject();
        if (!object.ActiveSelf()) continue;
        auto* rect = object.GetComponent<platform::RectTransform>();
        if (!rect) continue;
        rect->anchorMin = rect->anchorMax = {0, 1};
        rect->pivot = {0.5f, 0.5f};
        const int column = slot % across;
        const int row = slot / across;
        // Anchored to the top-left corner, rows go down into negative y. With the default cell, no
        // padding and two columns, slot 3 is column 1, row 1, so its centre lands at (450, -90).
        rect->anchoredPosition = {padding.x + cell.x * (static_cast<float>(column) + 0.5f),
                                  -(padding.y + cell.y * (static_cast<float>(row) + 0.5f))};
        // Only a placed child uses up a slot, so hidden ones leave no gap.
        ++slot;
    }
}

}  // namespace menu
