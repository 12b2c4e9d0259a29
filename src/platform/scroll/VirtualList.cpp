/*
 * Shows a long list through a few row objects that are moved and refilled as the area scrolls.
 * LayOut does the work: it makes the spacer and the rows, turns the scroll offset into the first
 * entry in view, and calls fill only for rows whose entry or generation changed. SetCount merely
 * records the count and raises the generation, so the rows follow at the next LayOut.
 */
#include "platform/scroll/VirtualList.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/scroll/ScrollArea.h"
#include "platform/ui/RectTransform.h"

namespace platform {

ScrollArea* VirtualList::Area() const { return gameObject().GetComponent<ScrollArea>(); }

float VirtualList::ViewportHeight() const {
    const auto* rect = gameObject().GetComponent<RectTransform>();
    return rect ? rect->Size().y : 0.0f;
}

void VirtualList::SetCount(int count) {
    count_ = std::max(0, count);
    ++generation_;
}

void VirtualList::Place(GameObject& object, int index) const {
    if (auto* rect = object.GetComponent<RectTransform>()) {
        // Anchors and pivot at the top-left make the position an offset from the content's corner,
        // with y falling as the index grows: index 3 at the default sizes sits at -6 - 56 * 3 =
        // -174.
        rect->anchorMin = {0, 1};
        rect->anchorMax = {0, 1};
        rect->pivot = {0, 1};
        rect->anchoredPosition = {rowInset.x, -rowInset.y - rowHeight * static_cast<float>(index)};
    }
}

void VirtualList::ScrollTo(int index) {
    ScrollArea* area = Area();
    if (!area || index < 0 || index >= count_) return;
    LayOut();  // the spacer must already give the content its height
    const float top = rowHeight * static_cast<float>(index);
    const float bottom = top + rowHeight + 2 * rowInset.y;
    const float view = ViewportHeight();
    float offset = area->Offset();
    // With the default sizes and a view of 300, entry 10 spans 560 to 628, so an offset of 0
    // becomes 328. The top is checked second, so it wins when the view is shorter than a row.
    if (bottom > offset + view) offset = bottom - view;
    if (top < offset) offset = top;
    area->SetOffset(offset);
    // Moves the rows to the new offset at once, so RowShowing(index) need not wait for the next
    // frame.
    LayOut();
}

GameObject* VirtualList::RowShowing(int index) const {
    for (const Row& row : rows_) {
        if (row.index == index && row.object && row.object->ActiveSelf()) return row.object.Get();
    }
    return nullptr;
}

// -1 means either that the object is not one of the rows or that the row shows nothing now.
int VirtualList::RowIndex(const GameObject& row) const {
    for (const Row& entry : rows_) {
        if (entry.object.Get() == &row) return entry.index;
    }
    return -1;
}

void VirtualList::LayOut() {
    ScrollArea* area = Area();
    const GameObject* templateObject = rowTemplate.Get();
    if (!area || !area->content || !templateObject || rowHeight <= 0.0f) return;
    Engine& engine = gameObject().engine();
    Transform& content = area->content->transform();
    if (!spacer_) {
        GameObject& spacer = engine.CreateObject("List End", &content);
        auto& rect = spacer.AddComponent<RectTransform>();
        rect.sizeDelta = {0, 0};
        spacer_ = &spacer;
    }
    Place(*spacer_, count_);
    if (auto* rect = spacer_->GetComponent<RectTransform>()) rect->anchoredPosition.y -= rowInset.y;  // as much room below the last

    // Two rows more than the window holds: one partly above and one partly below.
    const int wanted = static_cast<int>(std::ceil(ViewportHeight() / rowHeight)) + 2;
    if (static_cast<int>(rows_.size()) != wanted) {
        while (static_cast<int>(rows_.size()) < wanted) {
            GameObject& object = engine.Instantiate(*templateObject, &content);
            object.name = "Row " + std::to_string(rows_.size());
            object.SetActive(false);
            rows_.push_back({&object, -1, -1});
            if (made) made(object);
        }
        for (std::size_t i = static_cast<std::size_t>(wanted); i < rows_.size(); ++i) {
            if (GameObject* object = rows_[i].object.Get()) object->SetActive(false);
            rows_[i].index = -1;
        }
        // The mapping of entries to rows changes with their number: every row shows anew.
        for (Row& row : rows_) row.generation = -1;
    }
    const int rows = wanted;
    const int first = std::max(0, static_cast<int>(std::floor(area->Offset() / rowHeight)));
    for (int slot = 0; slot < rows; ++slot) {
        Row& row = rows_[static_cast<std::size_t>(slot)];
        GameObject* object = row.object.Get();
        if (!object) continue;
        // Picks the one index from first to first + rows - 1 that equals slot modulo rows. With 5
        // rows and first 7, slot 0 gets 10 and slot 2 gets 7. Adding rows is needed because %
        // keeps a negative sign.
        const int index = first + ((slot - first % rows) % rows + rows) % rows;
        if (index >= count_) {
            object->SetActive(false);
            // Forgetting the entry makes the row be placed and filled again if the list grows back
            // over it.
            row.index = -1;
            continue;
        }
        if (row.index != index || row.generation != generation_) {
            // Stored before fill runs, so RowIndex already answers for this row inside it.
            row.index = index;
            row.generation = generation_;
            Place(*object, index);
            object->SetActive(true);
            if (fill) fill(*object, index);
        }
    }
}

}  // namespace platform
