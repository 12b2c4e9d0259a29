#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/scroll/ScrollCell.h"

namespace platform {

// The layout of a scrolling list: cells made from a template as the list needs them and reused
// for whichever items are in view. For a scroll position p (in items), item i stands at
// (i - p) x cellInterval + scrollOffset along the list; the cells in [0, 1] show, the others hide.
// How a position looks (place, scale, fade) is up to the cell's UpdatePosition. Derive from
// ScrollView<TItem, TContext> below.
class ScrollViewBase : public Component {
public:
    ScrollViewBase() = default;
    // Settings only: the copy makes its own cells.
    ScrollViewBase(const ScrollViewBase& other);

    // The distance between neighbouring items as a share of the list's length; above 0.
    float cellInterval = 0.2f;
    // Where along the list (0..1) the item in focus stands.
    float scrollOffset = 0.5f;
    // Items wrap around: after the last comes the first again.
    bool loop = false;
    // The child that holds the cells, a '/'-separated path of names; empty: this object.
    std::string cellContainerPath;

    // Lays the cells out for scroll position `position`: each visible cell gets its item (when
    // that changed) and its place. Routed from the scroller's position changes.
    void UpdatePosition(float position);
    // Gives every visible cell its item and place again.
    void Refresh();
    float CurrentPosition() const { return currentPosition_; }
    virtual int ItemCount() const = 0;

    // The cells made so far.
    int CellCount() const { return static_cast<int>(cells_.size()); }
    ScrollCellBase* CellAt(int i) const { return cells_.at(static_cast<std::size_t>(i)).Get(); }

protected:
    // The object each cell is copied from.
    virtual const GameObject* CellTemplate() const = 0;
    // Once, before the list is first used (its first layout or first activation, whichever
    // comes first), when the scene's wiring is in place. Lists that override it call this
    // version first.
    virtual void Initialize() {}
    // First activation; lists that override it call this version.
    void OnFirstActive() override;
    void EnsureInitialized();

private:
    // The cell component of a new cell object, given the list's context; nullptr when it has none.
    virtual ScrollCellBase* AdoptCell(GameObject& cellObject) = 0;
    virtual void UpdateCellContent(ScrollCellBase& cell, int index) = 0;

    void Layout(float position, bool refreshAll);
    void GrowTo(std::size_t cellCount);
    Transform& Container() const;

    std::vector<Ref<ScrollCellBase>> cells_;
    float currentPosition_ = 0.0f;
    bool initialized_ = false;
};

// A list of TItem values shown by cells of type ScrollCell<TItem, TContext>; the context is
// shared by the list and every cell.
template <class TItem, class TContext = NoContext>
class ScrollView : public ScrollViewBase {
public:
    using Cell = ScrollCell<TItem, TContext>;

    ScrollView() = default;
    // The context is not copied: what it holds (callbacks) belongs to the original list.
    ScrollView(const ScrollView& other) : ScrollViewBase(other) {}

    // Hands the list its items and lays it out again at the current position.
    void UpdateContents(std::vector<TItem> items) {
        EnsureInitialized();
        items_ = std::move(items);
        Refresh();
    }
    const std::vector<TItem>& ItemsSource() const { return items_; }
    int ItemCount() const override { return static_cast<int>(items_.size()); }
    TContext& GetContext() { return context_; }

private:
    ScrollCellBase* AdoptCell(GameObject& cellObject) override {
        Cell* cell = cellObject.GetComponent<Cell>();
        if (cell) cell->context_ = &context_;
        return cell;
    }
    void UpdateCellContent(ScrollCellBase& cell, int index) override {
        static_cast<Cell&>(cell).UpdateContent(items_.at(static_cast<std::size_t>(index)));
    }

    std::vector<TItem> items_;
    TContext context_{};
};

}  // namespace platform
