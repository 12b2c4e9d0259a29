#pragma once

#include <functional>

#include "platform/Ease.h"
#include "platform/ui/Selectable.h"

namespace platform {

enum class ScrollAxis { Vertical, Horizontal };

enum class ScrollMovement {
    Unrestricted,  // no ends: for lists that wrap around
    Elastic,       // may be pulled past an end, and springs back when let go
    Clamped,       // stops at the ends
};

struct ScrollSnap {
    bool enabled = true;
    // A glide slower than this (items per second) ends by snapping to the nearest item.
    float velocityThreshold = 0.5f;
    float durationSeconds = 0.3f;
    Ease ease = Ease::OutCubic;
};

// The scroll position of a list, in items (item i is in focus at position i), moved by pointer
// drags, by a glide after a flick, by snapping to an item, and by ScrollTo. Reports every
// change of position, and the item it comes to rest on whenever that differs from the last one
// (at the end of a ScrollTo or a snap, or when a glide stops without snapping).
//
// Dragging: the pointer's movement along `axis` over the object's rectangle, as a share of
// that rectangle's length, times scrollSensitivity, is the change of position. Position grows as
// the pointer moves up (vertical) or left (horizontal): content follows the finger when later
// items lie below or to the right. Give the object a graphic (a clear image) so it can be hit;
// cells' buttons that only click pass drags on to it.
//
// Motion runs in the per-frame phase, on the frame time.
class Scroller : public PointerTarget {
public:
    Scroller() = default;
    // Settings only; the copy rests at position 0 with nothing selected and no callbacks.
    Scroller(const Scroller& other);

    ScrollAxis axis = ScrollAxis::Vertical;
    ScrollMovement movementType = ScrollMovement::Elastic;
    // Items moved by dragging across the whole rectangle.
    float scrollSensitivity = 1.0f;
    bool inertia = true;
    // The share of a glide's speed left after one second.
    float decelerationRate = 0.03f;
    ScrollSnap snap;
    bool draggable = true;
    // The arrows select the list as one control and step it an item along its axis, stopping at
    // the ends of a bounded list; its cells then should not take the arrows themselves.
    bool navigable = false;
    // The part of the rectangle, centred, that the selection's outline frames: the item in focus.
    Vector2 selectionShare{1, 1};

    // One callback each; setting another replaces it.
    void OnPositionChanged(std::function<void(float position)> callback) { onPositionChanged_ = std::move(callback); }
    void OnSelectionChanged(std::function<void(int index)> callback) { onSelectionChanged_ = std::move(callback); }

    int TotalCount() const { return totalCount_; }
    void SetTotalCount(int count) { totalCount_ = count < 0 ? 0 : count; }
    float Position() const { return position_; }
    // The item the scroller last came to rest on; -1 before any.
    int SelectedIndex() const { return selectedIndex_; }
    bool IsDragging() const { return dragging_; }
    // A ScrollTo or a snap is under way.
    bool IsScrolling() const { return autoScroll_.active; }

    // Puts item `index` in focus at once and rests on it.
    void JumpTo(int index);
    // Moves to item `index` over `durationSeconds` along `ease` (ending exactly on it), rests on
    // it and then calls `onComplete`. Stops a drag or glide under way. On an unrestricted list
    // it takes the shorter way round.
    void ScrollTo(int index, float durationSeconds, Ease ease = Ease::OutCubic, std::function<void()> onComplete = {});

    // Dragging in items, for input that does not come from a pointer on the scroller.
    void BeginDrag();
    void DragBy(float items);
    void EndDrag();

    void OnBeginDrag(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void OnEndDrag(const PointerEventData& event) override;
    // A wheel notch moves one item, towards later items when turned down (or right).
    bool HandlesScroll() const override { return draggable; }
    void OnScroll(const PointerEventData& event) override;
    bool Navigable() const override { return navigable && draggable; }
    bool OnNavigate(NavAction action) override;
    render::RectF SelectionRect(const render::RectF& own) const override;

protected:
    void OnFrame() override;

private:
    struct AutoScroll {
        bool active = false;
        float from = 0.0f;
        float to = 0.0f;
        float durationSeconds = 0.0f;
        float elapsedSeconds = 0.0f;
        Ease ease = Ease::OutCubic;
        std::function<void()> onComplete;
    };

    void MoveTo(float position, float durationSeconds, Ease ease, std::function<void()> onComplete);
    void SnapTo(float position);
    void SetPosition(float position);
    void Settle();
    void StopMotion();
    float MaxPosition() const;
    bool OutOfRange(float position) const;
    float NearestItem(float position) const;
    float Bounded(float rawPosition) const;
    float ViewportPixels() const;

    std::function<void(float)> onPositionChanged_;
    std::function<void(int)> onSelectionChanged_;
    int totalCount_ = 0;
    float position_ = 0.0f;
    int selectedIndex_ = -1;
    AutoScroll autoScroll_;
    bool dragging_ = false;
    bool gliding_ = false;
    float dragRaw_ = 0.0f;  // where the drag would be without the ends' resistance
    float previousPosition_ = 0.0f;
    float velocity_ = 0.0f;  // items per second
};

}  // namespace platform
