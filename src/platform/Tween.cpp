/*
 * Moves tweens by setting their absolute elapsed time and showing the state that belongs to it.
 * TweenManager::Advance adds the frame's delta and calls GotoTime, which picks the loop, eases the
 * fraction and passes it to the subclass's Render; Sequence::Render in turn calls GotoTime on the
 * tweens it holds. New tweens wait in added_ until the end of Advance, and a kill only sets a
 * flag, so neither changes the list being walked. Emptied slots stay null until the sweep, so a
 * walk over either list must test for null.
 */
#include "platform/Tween.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Leaves manager_ alone, since Add sets it again along with a fresh id. A completed_ or killed_
// left from the last use would make GotoTime return at once.
void Tween::ResetTween(float durationSeconds) {
    ease_ = kDefaultEase;
    durationSeconds_ = durationSeconds;
    delaySeconds_ = 0.0f;
    loops_ = 1;
    loopType_ = LoopType::Restart;
    onUpdate_ = nullptr;
    onComplete_ = nullptr;
    target_.Reset();
    hasTarget_ = false;
    id_ = 0;
    elapsedSeconds_ = 0.0;
    lastLoop_ = 0;
    begun_ = false;
    completed_ = false;
    killed_ = false;
    inSequence_ = false;
}

// A delay of 0.5 s and three loops of 2 s give 6.5. Place counts the -1 of an endless tween as a
// length of 0.
double Tween::TotalSeconds() const {
    if (loops_ < 0) return -1.0;
    return delaySeconds_ + static_cast<double>(durationSeconds_) * loops_;
}

namespace {
// Frame times are sums of per-frame steps; a hair of tolerance lets an end that lands on a
// frame boundary take that frame, as routine waits do.
constexpr double kBoundarySeconds = 1e-9;
}  // namespace

void Tween::GotoTime(double seconds) {
    if (killed_ || completed_) return;
    // Stored before the delay test, so that time spent in the delay adds up from frame to frame.
    elapsedSeconds_ = seconds;
    const double active = seconds - delaySeconds_ + kBoundarySeconds;
    if (active < 0.0) return;
    if (!begun_) {
        begun_ = true;
        OnBegin();
    }
    const double duration = durationSeconds_;
    const bool finite = loops_ > 0;
    // A zero duration ends here even with endless loops, which also keeps the divisions below from
    // dividing by zero.
    if (duration <= 0.0 || (finite && active >= duration * loops_)) {
        // The end: the last loop shown at its end (a yoyo's even loop ends at its start).
        const bool backwards = loopType_ == LoopType::Yoyo && finite && loops_ % 2 == 0;
        if (finite && loops_ > 1 && lastLoop_ < loops_ - 1 && loopType_ == LoopType::Restart) {
            lastLoop_ = loops_ - 1;
        }
        Render(backwards ? 0.0 : duration, backwards ? 0.0f : 1.0f);
        // Set before the callbacks, so they see IsComplete() as true and a later GotoTime cannot
        // fire them again.
        completed_ = true;
        if (onUpdate_) onUpdate_();
        if (onComplete_) onComplete_();
        return;
    }
    // With a duration of 0.5 and 1.2 s active this is loop 2, and local comes out as 0.2.
    const auto loop = static_cast<std::int64_t>(std::floor(active / duration));
    if (loop != lastLoop_) {
        if (loopType_ == LoopType::Restart) {
            // Finish the round that ended, then start the new one from the beginning.
            Render(duration, 1.0f);
            Rewind();
        }
        lastLoop_ = loop;
    }
    double local = active - static_cast<double>(loop) * duration;
    // Odd rounds run the clock backwards: with a duration of 1 and 1.25 s active, local goes from
    // 0.25 to 0.75, so the easing curve is retraced as well.
    if (loopType_ == LoopType::Yoyo && (loop % 2) == 1) local = duration - local;
    Render(local, Evaluate(ease_, static_cast<float>(local / duration)));
    if (onUpdate_) onUpdate_();
}

// --- Sequence ------------------------------------------------------------------------------

void Sequence::Place(double startSeconds, Tween& tween) {
    std::unique_ptr<Tween> owned = manager_ ? manager_->Adopt(tween) : nullptr;
    if (!owned) return;  // not a free tween of this manager (already placed, or foreign)
    owned->inSequence_ = true;
    const double total = owned->TotalSeconds();
    // The length is taken from the tween's delay, duration and loops as they are now, so set
    // those, and fill a nested sequence, before placing it.
    Extend(startSeconds + std::max(0.0, total));
    items_.push_back(Item{startSeconds, std::move(owned), {}, false});
}

void Sequence::Extend(double endSeconds) {
    if (endSeconds > durationSeconds_) durationSeconds_ = static_cast<float>(endSeconds);
}

// The start is noted before Place lengthens the sequence. Append of 2 s and Join of 3 s both start
// at 0, and the next Append starts at 3.
Sequence& Sequence::Append(Tween& tween) {
    lastAppendStart_ = durationSeconds_;
    Place(lastAppendStart_, tween);
    return *this;
}

Sequence& Sequence::Join(Tween& tween) {
    Place(lastAppendStart_, tween);
    return *this;
}

// The gap counts as the last appended thing, so a Join after it starts together with the gap.
Sequence& Sequence::AppendInterval(float seconds) {
    lastAppendStart_ = durationSeconds_;
    Extend(durationSeconds_ + static_cast<double>(seconds));
    return *this;
}

// Adds no length and leaves lastAppendStart_ alone, so a Join after it still pairs with the tween
// before. A callback at the very end fires because the final Render gets the full duration.
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    items_.push_back(Item{durationSeconds_, nullptr, std::move(callback), false});
    return *this;
}

// Each started tween gets the time since its own start: at 1.25, one placed at 0 for 1 s completes
// and one placed at 1 is shown at 0.25. Only a lost target is checked here; pauses are judged by
// the sequence's own target in Advance.
void Sequence::Render(double localSeconds, float) {
    for (auto& item : items_) {
        if (localSeconds < item.startSeconds) continue;
        if (item.tween) {
            if (!item.tween->TargetLost()) item.tween->GotoTime(localSeconds - item.startSeconds);
        } else if (!item.fired) {
            item.fired = true;
            if (item.callback) item.callback();
        }
    }
}

void Sequence::Rewind() {
    // Back to front, so the earliest tween's start value is what remains.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        it->fired = false;
        if (!it->tween) continue;
        Tween& t = *it->tween;
        // A tween that has not begun has no start value to go back to. begun_ stays set, so later
        // rounds reuse the first captured start instead of reading it again.
        if (t.begun_ && !t.TargetLost()) t.Rewind();
        t.completed_ = false;
        t.elapsedSeconds_ = 0.0;
        t.lastLoop_ = 0;
    }
}

// --- TweenManager --------------------------------------------------------------------------

TweenManager::~TweenManager() = default;

template <class T>
T& TweenManager::Add(std::unique_ptr<T> tween) {
    T& ref = *tween;
    ref.id_ = nextId_++;
    ref.manager_ = this;
    added_.push_back(std::move(tween));
    return ref;
}

// A reused tween gets a new id in Add, so an old id no longer finds it, while an old reference
// would reach the new tween. Keep the id, not the reference, past a tween's end.
FloatTween& TweenManager::To(std::function<float()> getter, std::function<void(float)> setter,
                             float end, float durationSeconds) {
    if (!spareFloats_.empty()) {
        std::unique_ptr<FloatTween> tween = std::move(spareFloats_.back());
        spareFloats_.pop_back();
        tween->Reinit(std::move(getter), std::move(setter), end, durationSeconds);
        return Add(std::move(tween));
    }
    return Add(std::make_unique<FloatTween>(std::move(getter), std::move(setter), end, durationSeconds));
}

FloatTween& TweenManager::Value(float from, float to, float durationSeconds,
                                std::function<void(float)> onUpdate) {
    // The null getter is not called, because From marks the start as given.
    auto& tween = To(nullptr, std::move(onUpdate), to, durationSeconds);
    tween.From(from);
    return tween;
}

LerpTween& TweenManager::Lerp(std::function<void()> begin, std::function<void(float)> apply,
                              float durationSeconds) {
    return Add(std::make_unique<LerpTween>(std::move(begin), std::move(apply), durationSeconds));
}

Sequence& TweenManager::NewSequence() { return Add(std::make_unique<Sequence>()); }

IntervalTween& TweenManager::DelayedCall(float delaySeconds, std::function<void()> callback) {
    auto& tween = Add(std::make_unique<IntervalTween>(delaySeconds));
    tween.SetEase(Ease::Linear);
    tween.OnComplete(std::move(callback));
    return tween;
}

// The slot is emptied rather than erased, because a callback may place a tween while Advance walks
// the list by index.
std::unique_ptr<Tween> TweenManager::Adopt(Tween& tween) {
    for (auto* list : {&added_, &tweens_}) {
        for (auto& slot : *list) {
            if (slot.get() == &tween) return std::move(slot);  // the empty slot is swept later
        }
    }
    return nullptr;
}

// A tween inside a sequence is in neither list, so its id is not found here; kill the sequence
// instead.
void TweenManager::Kill(TweenId id) {
    for (auto* list : {&tweens_, &added_}) {
        for (auto& tween : *list) {
            if (tween && tween->id_ == id) tween->killed_ = true;
        }
    }
}

// Returns how many tweens this call marked, leaving out those already killed.
int TweenManager::KillTarget(const Object& target) {
    int killed = 0;
    for (auto* list : {&tweens_, &added_}) {
        for (auto& tween : *list) {
            if (tween && !tween->killed_ && tween->IsTargeting(target)) {
                tween->killed_ = true;
                ++killed;
            }
        }
    }
    return killed;
}

void TweenManager::KillAll() {
    for (auto* list : {&tweens_, &added_}) {
        for (auto& tween : *list) {
            if (tween) tween->killed_ = true;
        }
    }
}

bool TweenManager::IsActive(TweenId id) const {
    for (const auto* list : {&tweens_, &added_}) {
        for (const auto& tween : *list) {
            if (tween && tween->id_ == id) return !tween->killed_ && !tween->completed_;
        }
    }
    return false;
}

std::size_t TweenManager::ActiveCount() const {
    std::size_t count = 0;
    for (const auto* list : {&tweens_, &added_}) {
        for (const auto& tween : *list) {
            if (tween && !tween->killed_ && !tween->completed_) ++count;
        }
    }
    return count;
}

void TweenManager::Advance(double deltaSeconds, bool enginePaused) {
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween* tween = tweens_[i].get();
        if (!tween || tween->killed_ || tween->completed_) continue;
        if (tween->TargetLost()) {
            tween->killed_ = true;
            continue;
        }
        // A tween stands while what it is aimed at stands in a pause; one aimed at nothing
        // follows the engine's pause.
        if (tween->hasTarget_ ? tween->target_.Get()->PausedInHierarchy() : enginePaused) continue;
        tween->GotoTime(tween->elapsedSeconds_ + deltaSeconds);
    }
    for (auto& tween : tweens_) {
        if (!tween || !(tween->killed_ || tween->completed_)) continue;
        // Only float tweens are pooled. release() empties the slot without destroying the tween,
        // and the sweep below removes the null.
        if (auto* floatTween = dynamic_cast<FloatTween*>(tween.get())) {
            tween.release();
            spareFloats_.emplace_back(floatTween);
        }
    }
    std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return !t || t->killed_ || t->completed_; });
    // Tweens made during this frame (before or inside this walk) move from the next frame on,
    // like routine waits, so a delayed call and a timed wait started together end together.
    for (auto& tween : added_) {
        if (tween && !tween->killed_) tweens_.push_back(std::move(tween));
    }
    added_.clear();
}

}  // namespace platform
