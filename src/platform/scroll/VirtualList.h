#pragma once

#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace platform {

class GameObject;
class RectTransform;
class ScrollArea;

// A list of any length (thousands of songs) seen through a ScrollArea with only a few rows:
// copies of `rowTemplate` under the area's content, each placed at the index it shows and
// filled by `fill` when it comes into view. Index i is always shown by row i % rows, so a row
// keeps its entry while it stays in view: the arrows' selection on it stays put as the list
// scrolls one entry at a time. An empty spacer at the end gives the content its full height.
//
// Put it on the ScrollArea's object. Rows are laid out in the per-frame updates, from the
// offset the input phase left; a change of count or data is shown from the next frame on.
class VirtualList : public Component {
public:
    VirtualList() = default;
    // A copy shows nothing until told what to show: its rows are made afresh.
    VirtualList(const VirtualList& other)
        : Component(other), rowTemplate(other.rowTemplate), rowHeight(other.rowHeight), rowInset(other.rowInset) {}

    Ref<const GameObject> rowTemplate;
    float rowHeight = 56.0f;  // canvas units from one row's top to the next's
    // Where the first row's top-left corner sits in the content (room for a ring round a row).
    Vector2 rowInset{6, 6};
    // Shows entry `index` in `row` (its own object, a copy of the template).
    std::function<void(GameObject& row, int index)> fill;
    // A new row, once: where its button is wired to act on RowIndex(row).
    std::function<void(GameObject& row)> made;

    void SetCount(int count);
    int Count() const { return count_; }
    // The entries changed: every row in view is filled again.
    void Refill() { ++generation_; }
    // Scrolls the least that shows the whole of entry `index`.
    void ScrollTo(int index);
    // The row that shows `index` now (after this frame's layout), or null when it is out of view.
    GameObject* RowShowing(int index) const;
    // The entry a row shows, or -1.
    int RowIndex(const GameObject& row) const;
    // Lays the rows out now (the per-frame update does it anyway).
    void LayOut();

protected:
    void OnFrame() override { LayOut(); }

private:
    struct Row {
        Ref<GameObject> object;
        int index = -1;
        int generation = -1;
    };
    ScrollArea* Area() const;
    float ViewportHeight() const;
    void Place(GameObject& object, int index) const;

    std::vector<Row> rows_;
    Ref<GameObject> spacer_;
    int count_ = 0;
    int generation_ = 0;
};

}  // namespace platform
