/*
 * Lays out a scrolling list with a small pool of cells that are reused as items come into view.
 * UpdatePosition and Refresh both lead to Layout, which works out the first item in view, has
 * GrowTo copy the template when the pool is too small, then gives each cell an item and a place or
 * hides it. The pool never shrinks; surplus cells stay hidden until a later layout needs them.
 */
#include "platform/scroll/ScrollView.h"

#include <cmath>
#include <stdexcept>

#include "platform/Engine.h"

namespace platform {
namespace {

// Sums of cell intervals land a hair off 1; that close still counts as on the list.
constexpr float kEdge = 1e-5f;

// In C++ % keeps the sign of the dividend, so the count is added back: Wrap(-1, 5) is (-1 + 5) % 5
// = 4. The count must not be 0.
int Wrap(int index, int count) { return ((index % count) + count) % count; }

}  // namespace

ScrollViewBase::ScrollViewBase(const ScrollViewBase& other)
    : Component(other),
      cellInterval(other.cellInterval),
      scrollOffset(other.scrollOffset),
      loop(other.loop),
      cellContainerPath(other.cellContainerPath) {}

void ScrollViewBase::OnFirstActive() { EnsureInitialized(); }

void ScrollViewBase::EnsureInitialized() {
    if (initialized_) return;
    // Set before the call, so that an Initialize which itself lays out the list does not run a
    // second time.
    initialized_ = true;
    Initialize();
}

void ScrollViewBase::UpdatePosition(float position) { Layout(position, false); }

void ScrollViewBase::Refresh() { Layout(currentPosition_, true); }

Transform& ScrollViewBase::Container() const {
    if (cellContainerPath.empty()) return transform();
    Transform* container = transform().Find(cellContainerPath);
    if (!container) {
        throw std::runtime_error("scroll view \"" + gameObject().name + "\" has no child \"" + cellContainerPath + "\"");
    }
    return *container;
}

void ScrollViewBase::GrowTo(std::size_t cellCount) {
    const GameObject* original = CellTemplate();
    if (!original) throw std::logic_error("scroll view \"" + gameObject().name + "\" has no cell template");
    Transform& container = Container();
    while (cells_.size() < cellCount) {
        GameObject& copy = gameObject().engine().Instantiate(*original, &container);
        ScrollCellBase* cell = AdoptCell(copy);
        if (!cell) {
            gameObject().engine().Destroy(copy);
            throw std::logic_error("the cell template of scroll view \"" + gameObject().name +
                                   "\" has no cell component of the list's kind");
        }
        cell->SetVisible(false);
        cells_.emplace_back(cell);
    }
}

void ScrollViewBase::Layout(float position, bool refreshAll) {
    EnsureInitialized();
    // Written this way round so that NaN is refused too.
    if (!(cellInterval > 0.0f)) {
        throw std::invalid_argument("scroll view \"" + gameObject().name + "\": cellInterval must be above 0");
    }
    currentPosition_ = position;
    // The first item at or after the list's start, and where it stands.
    const float start = position - scrollOffset / cellInterval;
    // With position 0, interval 0.2 and offset 0.5, start is -2.5, firstIndex -2 and firstPosition
    // 0.1; item 0 then lands at 0.5, the offset.
    const float firstIndex = std::ceil(start - kEdge / cellInterval);
    const float firstPosition = (firstIndex - start) * cellInterval;
    // Enough cells for every item from there to the list's end, the end itself included.
    const auto needed = static_cast<std::size_t>(std::floor((1.0f - firstPosition + kEdge) / cellInterval)) + 1;
    if (cells_.size() < needed) GrowTo(needed);

    const int count = ItemCount();
    const int cellCount = static_cast<int>(cells_.size());
    for (int k = 0; k < cellCount; ++k) {
        int index = static_cast<int>(firstIndex) + k;
        const float cellPosition = firstPosition + static_cast<float>(k) * cellInterval;
        // The cell is chosen by the index before looping, so an item keeps its cell while it
        // scrolls: with 5 cells, item 7 stays in cell 2 and needs no new content.
        ScrollCellBase* cell = cells_[static_cast<std::size_t>(Wrap(index, cellCount))].Get();
        if (!cell) continue;  // destroyed from outside
        if (loop && count > 0) index = Wrap(index, count);
        if (index < 0 || index >= count || cellPosition > 1.0f + kEdge) {
            cell->SetVisible(false);
            continue;
        }
        if (refreshAll || cell->index_ != index || !cell->IsVisible()) {
            cell->index_ = index;
            cell->SetVisible(true);
            UpdateCellContent(*cell, index);
        }
        cell->UpdatePosition(cellPosition);
    }
}

}  // namespace platform
