#pragma once

#include "platform/Component.h"

namespace platform {

class ScrollViewBase;

// The context of a list whose cells share nothing.
struct NoContext {};

// What every cell of a scroll view is: its item index and whether it shows. Derive from
// ScrollCell<TItem, TContext> below.
class ScrollCellBase : public Component {
public:
    ScrollCellBase() = default;
    // A cell made from a template starts without an item.
    ScrollCellBase(const ScrollCellBase& other) : Component(other) {}

    // The item the cell shows; -1 before its first.
    int Index() const { return index_; }
    bool IsVisible() const;

    // Where the cell stands along the list: 0 at its start, 1 at its end (the item in focus
    // stands at the view's scrollOffset). Called for every visible cell whenever the list is
    // laid out.
    virtual void UpdatePosition(float position) = 0;

private:
    friend class ScrollViewBase;

// The context of a list whose cells share nothing.
struct NoContext {};
    void SetVisible(bool visible);

    int index_ = -1;
};

// A cell showing items of type TItem, sharing a TContext with its list and the other cells.
template <class TItem, class TContext = NoContext>
class ScrollCell : public ScrollCellBase {
public:
    ScrollCell() = default;
    ScrollCell(const ScrollCell& other) : ScrollCellBase(other) {}

    // Shows `item`; called when the cell takes an item and on a refresh.
    virtual void UpdateContent(const TItem& item) = 0;

    // Set by the list before the cell's first item.
    TContext* GetContext() const { return context_; }

private:
    template <class, class>
    friend class ScrollView;

    TContext* context_ = nullptr;
};

}  // namespace platform
