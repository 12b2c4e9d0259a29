/*
 * Keeps a list's scroll position and moves it by a timed scroll, a drag, or a glide after release.
 * Input and public calls either move the position directly or set up a motion that OnFrame
 * advances, looking for a timed scroll first, then a drag, then a glide. Position changes go
 * through SetPosition, and a motion that comes to rest ends in Settle, which reports the selected
 * item. StopMotion clears whatever is under way before a jump, a ScrollTo or a drag begins.
 */
#include "platform/scroll/Scroller.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {

// A glide this slow has stopped.
constexpr float kStoppedItemsPerSecond = 0.01f;

int Wrap(int index, int count) { return ((index % count) + count) % count; }

}  // namespace

Scroller::Scroller(const Scroller& other)
    : PointerTarget(other),
      axis(other.axis),
      movementType(other.movementType),
      scrollSensitivity(other.scrollSensitivity),
      inertia(other.inertia),
      decelerationRate(other.decelerationRate),
      snap(other.snap),
      draggable(other.draggable),
      totalCount_(other.totalCount_) {}

float Scroller::MaxPosition() const { return static_cast<float>(std::max(totalCount_ - 1, 0)); }

bool Scroller::OutOfRange(float position) const {
    return movementType != ScrollMovement::Unrestricted && (position < 0.0f || position > MaxPosition());
}

float Scroller::NearestItem(float position) const {
    const float nearest = std::round(position);
    return movementType == ScrollMovement::Unrestricted ? nearest : std::clamp(nearest, 0.0f, MaxPosition());
}

float Scroller::Bounded(float raw) const {
    switch (movementType) {
        case ScrollMovement::Unrestricted: return raw;
        case ScrollMovement::Clamped: return std::clamp(raw, 0.0f, MaxPosition());
        case ScrollMovement::Elastic: break;
    }
    // Past an end the list gives less and less, never more than one sensitivity's worth.
    const float reach = std::max(scrollSensitivity, 1e-3f);
    // With a sensitivity of 1, a pull of 1 item past the end shows as 1 - 1 / 1.55, about 0.35,
    // and a pull of 10 as about 0.85. The lower limit on reach keeps this from dividing by 0.
    const auto rubber = [reach](float over) { return (1.0f - 1.0f / (over * 0.55f / reach + 1.0f)) * reach; };
    if (raw < 0.0f) return -rubber(-raw);
    if (raw > MaxPosition()) return MaxPosition() + rubber(raw - MaxPosition());
    return raw;
}

void Scroller::SetPosition(float position) {
    if (position == position_) return;
    position_ = position;
    if (onPositionChanged_) onPositionChanged_(position_);
}

void Scroller::Settle() {
    if (totalCount_ <= 0) return;
    const int nearest = static_cast<int>(NearestItem(position_));
    // An unrestricted position can lie outside the list: with 5 items, 7 is item 2 and -1 is item
    // 4.
    const int index = movementType == ScrollMovement::Unrestricted ? Wrap(nearest, totalCount_) : nearest;
    if (index == selectedIndex_) return;
    selectedIndex_ = index;
    if (onSelectionChanged_) onSelectionChanged_(index);
}

void Scroller::StopMotion() {
    autoScroll_.active = false;
    // Dropped without being called: a scroll that is interrupted never reports completion.
    autoScroll_.onComplete = nullptr;
    gliding_ = false;
    dragging_ = false;
    velocity_ = 0.0f;
}

void Scroller::JumpTo(int index) {
    StopMotion();
    SetPosition(static_cast<float>(index));
    Settle();
}

void Scroller::ScrollTo(int index, float durationSeconds, Ease ease, std::function<void()> onComplete) {
    StopMotion();
    float target = static_cast<float>(index);
    if (movementType == ScrollMovement::Unrestricted && totalCount_ > 0) {
        // The copy of the item nearest to where the list stands.
        const float count = static_cast<float>(totalCount_);
        // With 10 items and the list at 9, going to item 1 gives a step of -8, which becomes 2, so
        // the target is 11 and not 1. The fmod result lies between -count and count, so one
        // correction is enough.
        float step = std::fmod(target - position_, count);
        if (step > count * 0.5f) step -= count;
        if (step < -count * 0.5f) step += count;
        target = std::round(position_ + step);  // an item, free of the rounding above
    }
    MoveTo(target, durationSeconds, ease, std::move(onComplete));
}

void Scroller::MoveTo(float position, float durationSeconds, Ease ease, std::function<void()> onComplete) {
    // A duration of 0 has to finish here, since OnFrame divides by it.
    if (durationSeconds <= 0.0f) {
        SetPosition(position);
        Settle();
        if (onComplete) onComplete();
        return;
    }
    autoScroll_.active = true;
    autoScroll_.from = position_;
    autoScroll_.to = position;
    autoScroll_.durationSeconds = durationSeconds;
    autoScroll_.elapsedSeconds = 0.0f;
    autoScroll_.ease = ease;
    autoScroll_.onComplete = std::move(onComplete);
}

void Scroller::SnapTo(float position) {
    gliding_ = false;
    velocity_ = 0.0f;
    if (position == position_) {
        Settle();
        return;
    }
    MoveTo(position, snap.durationSeconds, snap.ease, {});
}

void Scroller::BeginDrag() {
    StopMotion();
    dragging_ = true;
    dragRaw_ = position_;
    previousPosition_ = position_;
}

void Scroller::DragBy(float items) {
    if (!dragging_) return;
    // The unresisted sum is kept apart from the shown position, so a drag back retraces the same
    // curve. On a clamped list, a pull of 2 items past the end has to be undone before the list
    // moves again.
    dragRaw_ += items;
    SetPosition(Bounded(dragRaw_));
}

void Scroller::EndDrag() {
    if (!dragging_) return;
    dragging_ = false;
    if (OutOfRange(position_)) {
        SnapTo(NearestItem(position_));  // spring back to the end item
    } else if (inertia && std::abs(velocity_) > (snap.enabled ? snap.velocityThreshold : kStoppedItemsPerSecond)) {
        // OnFrame takes over from here with the speed it measured during the drag. With snapping
        // on, a release slower than the threshold snaps at once instead.
        gliding_ = true;
    } else if (snap.enabled) {
        SnapTo(NearestItem(position_));
    } else {
        velocity_ = 0.0f;
        Settle();
    }
}

// OnDrag divides by this, so a missing rectangle or one without length is replaced by the screen's
// size.
float Scroller::ViewportPixels() const {
    if (const auto* rect = gameObject().GetComponent<RectTransform>()) {
        const render::RectF screen = rect->ScreenRect();
        const float length = axis == ScrollAxis::Vertical ? screen.h : screen.w;
        if (length > 0.0f) return length;
    }
    const Engine& engine = gameObject().engine();
    return static_cast<float>(axis == ScrollAxis::Vertical ? engine.ScreenHeight() : engine.ScreenWidth());
}

void Scroller::OnBeginDrag(const PointerEventData&) {
    if (draggable) BeginDrag();
}

void Scroller::OnDrag(const PointerEventData& event) {
    if (!dragging_) return;
    const float pixels = axis == ScrollAxis::Vertical ? event.delta.y : event.delta.x;
    // On a rectangle 400 pixels high with a sensitivity of 2, a delta.y of -100 gives 100 / 400 *
    // 2 = 0.5 items forward.
    DragBy(-pixels / ViewportPixels() * scrollSensitivity);
}

void Scroller::OnEndDrag(const PointerEventData&) { EndDrag(); }

bool Scroller::OnNavigate(NavAction action) {
    const bool vertical = axis == ScrollAxis::Vertical;
    int step = 0;
    if (action == (vertical ? NavAction::Down : NavAction::Right)) step = 1;
    if (action == (vertical ? NavAction::Up : NavAction::Left)) step = -1;
    // An empty list also has to leave here, before the modulo below divides by its count.
    if (step == 0 || totalCount_ == 0) return false;
    const float from = autoScroll_.active ? autoScroll_.to : NearestItem(position_);
    int target = static_cast<int>(std::lround(from)) + step;
    if (movementType == ScrollMovement::Unrestricted) {
        target = ((target % totalCount_) + totalCount_) % totalCount_;
    } else if (target < 0 || target > static_cast<int>(MaxPosition())) {
        return true;  // at an end it stays: the way out is across the list
    }
    ScrollTo(target, 0.2f, Ease::OutCubic);
    return true;
}

render::RectF Scroller::SelectionRect(const render::RectF& own) const {
    const float w = own.w * selectionShare.x, h = own.h * selectionShare.y;
    return {own.x + (own.w - w) / 2, own.y + (own.h - h) / 2, w, h};
}

void Scroller::OnScroll(const PointerEventData& event) {
    const float notches = axis == ScrollAxis::Vertical ? -event.scroll.y : event.scroll.x;
    const int steps = static_cast<int>(std::lround(notches));
    if (steps == 0 || dragging_) return;
    // Notches taken during a scroll add up from where it is heading.
    const float from = autoScroll_.active ? autoScroll_.to : NearestItem(position_);
    int target = static_cast<int>(std::lround(from)) + steps;
    if (movementType != ScrollMovement::Unrestricted) target = std::clamp(target, 0, static_cast<int>(MaxPosition()));
    ScrollTo(target, 0.2f, Ease::OutCubic);
}

void Scroller::OnFrame() {
    const float dt = gameObject().engine().DeltaTime();
    if (autoScroll_.active) {
        autoScroll_.elapsedSeconds += dt;
        const float t = std::min(autoScroll_.elapsedSeconds / autoScroll_.durationSeconds, 1.0f);
        // Summed frame times may fall a hair short of the duration; that close is there.
        if (t < 1.0f - 1e-5f) {
            SetPosition(Lerp(autoScroll_.from, autoScroll_.to, Evaluate(autoScroll_.ease, t)));
            return;
        }
        // The state is cleared and the callback taken out before anything is called, so a callback
        // can start the next ScrollTo without having it wiped here.
        autoScroll_.active = false;
        auto onComplete = std::move(autoScroll_.onComplete);
        autoScroll_.onComplete = nullptr;
        SetPosition(autoScroll_.to);
        Settle();
        if (onComplete) onComplete();
        return;
    }
    if (dragging_) {
        // The drag's speed, smoothed over a few frames, for the glide when it is let go.
        if (dt > 0.0f) velocity_ = Lerp(velocity_, (position_ - previousPosition_) / dt, std::min(dt * 10.0f, 1.0f));
        // A pointer held still feeds speeds of 0 into the average, so a pause before letting go
        // wears the glide away.
        previousPosition_ = position_;
        return;
    }
    if (!gliding_) return;
    // Raising to the frame time makes the slowdown the same at any frame rate: at 0.03, a speed of
    // 10 falls to about 1.7 in half a second.
    velocity_ *= std::pow(decelerationRate, dt);
    const float next = position_ + velocity_ * dt;
    SetPosition(Bounded(next));
    // Tested on the unbounded value, since Bounded keeps a clamped list in range and would hide
    // that the end was reached. Such a list already stands on the end item, so SnapTo settles at
    // once; an elastic one springs back.
    if (OutOfRange(next)) {
        SnapTo(NearestItem(next));
    } else if (snap.enabled && std::abs(velocity_) < snap.velocityThreshold) {
        SnapTo(NearestItem(position_));
    } else if (std::abs(velocity_) < kStoppedItemsPerSecond) {
        gliding_ = false;
        velocity_ = 0.0f;
        Settle();
    }
}

}  // namespace platform
