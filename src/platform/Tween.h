#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Ease.h"
#include "platform/Object.h"
#include "platform/TweenId.h"

namespace platform {

class TweenManager;
enum class LoopType { Restart, Yoyo };

// A tween: something that changes over time and may call back on each update and at its end.
// Tweens are positioned by their elapsed time, so a tween that ends inside a frame hands its
// leftover time on (in a sequence, to what follows; in a loop, to the next round) and nothing
// drifts. Made through TweenManager (or the helpers in TweenHelpers.h); owned by it.
class Tween {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetEase(Ease ease) { ease_ = ease; return *this; }
    Tween& SetDelay(float seconds) { delaySeconds_ = seconds; return *this; }
    // loops < 0: for ever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart) {
        loops_ = loops == 0 ? 1 : loops;
        loopType_ = type;
        return *this;
    }
    Tween& OnUpdate(std::function<void()> callback) { onUpdate_ = std::move(callback); return *this; }
    Tween& OnComplete(std::function<void()> callback) { onComplete_ = std::move(callback); return *this; }
    // The tween dies silently once its target is destroyed, and stands while its target
    // stands in a pause.
    Tween& SetTarget(const Object& target) {
        target_ = Ref<const Object>(&target);
        hasTarget_ = true;
        return *this;
    }

    TweenId Id() const { return id_; }
    float DurationSeconds() const { return durationSeconds_; }
    // Delay plus every loop; infinite loops give a negative value.
    double TotalSeconds() const;
    bool IsComplete() const { return completed_; }
    bool IsKilled() const { return killed_; }
    bool IsTargeting(const Object& object) const { return hasTarget_ && target_.Get() == &object; }

protected:
    explicit Tween(float durationSeconds) : durationSeconds_(durationSeconds) {}
    // Back to the state of a new tween (pooled tweens are reused).
    void ResetTween(float durationSeconds);
    // Called once, when the tween first leaves its delay: capture start values here.
    virtual void OnBegin() {}
    // Shows the state at `localSeconds` (0..duration) into the current loop; `eased` is the
    // eased fraction of the loop.
    virtual void Render(double localSeconds, float eased) = 0;
    // A new loop is starting: go back to the state at the loop's start.
    virtual void Rewind() {}

    Ease ease_ = kDefaultEase;

private:
    friend class TweenManager;
    friend class Sequence;

    // Positions the tween at `seconds` since it started (delay included). Fires callbacks.
    void GotoTime(double seconds);
    bool TargetLost() const { return hasTarget_ && !target_; }

    float durationSeconds_;
    float delaySeconds_ = 0.0f;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    std::function<void()> onUpdate_;
    std::function<void()> onComplete_;
    Ref<const Object> target_;
    bool hasTarget_ = false;
    TweenId id_ = 0;
    double elapsedSeconds_ = 0.0;
    std::int64_t lastLoop_ = 0;
    bool begun_ = false;
    bool completed_ = false;
    bool killed_ = false;
    bool inSequence_ = false;
    TweenManager* manager_ = nullptr;
};

// Interpolates a float from a start to an end value; the start is read when the tween begins
// (after its delay) unless given.
class FloatTween final : public Tween {
public:
    FloatTween(std::function<float()> getter, std::function<void(float)> setter, float end,
               float durationSeconds)
        : Tween(durationSeconds), getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}
    void Reinit(std::function<float()> getter, std::function<void(float)> setter, float end, float durationSeconds) {
        ResetTween(durationSeconds);
        getter_ = std::move(getter);
        setter_ = std::move(setter);
        end_ = end;
        start_ = 0.0f;
        fixedStart_ = false;
    }
    FloatTween& From(float start) {
        start_ = start;
        fixedStart_ = true;
        return *this;
    }

protected:
    void OnBegin() override {
        if (!fixedStart_ && getter_) start_ = getter_();
    }
    void Render(double, float eased) override { setter_(start_ + (end_ - start_) * eased); }
    void Rewind() override { setter_(start_); }

private:
    std::function<float()> getter_;
    std::function<void(float)> setter_;
    float start_ = 0.0f;
    float end_;
    bool fixedStart_ = false;
};

// A fraction 0..1 through an interpolation the caller does (vectors, colours).
class LerpTween final : public Tween {
public:
    // `begin` captures the start value when the tween begins; `apply` shows fraction t.
    LerpTween(std::function<void()> begin, std::function<void(float)> apply, float durationSeconds)
        : Tween(durationSeconds), begin_(std::move(begin)), apply_(std::move(apply)) {}

protected:
    void OnBegin() override {
        if (begin_) begin_();
    }
    void Render(double, float eased) override { apply_(eased); }
    void Rewind() override { apply_(0.0f); }

private:
    std::function<void()> begin_;
    std::function<void(float)> apply_;
};

// Waits; its completion callback is the delayed call.
class IntervalTween final : public Tween {
public:
    explicit IntervalTween(float seconds) : Tween(seconds) {}

protected:
    void Render(double, float) override {}
};

// Tweens laid out on one time line: Append puts a tween after everything so far, Join starts
// it with the last appended one, intervals leave gaps, callbacks fire at their time. The
// sequence owns the tweens given to it.
class Sequence final : public Tween {
public:
    Sequence() : Tween(0.0f) { ease_ = Ease::Linear; }
    Sequence& Append(Tween& tween);
    Sequence& Join(Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);

protected:
    void Render(double localSeconds, float eased) override;
    void Rewind() override;

private:
    struct Item {
        double startSeconds;
        std::unique_ptr<Tween> tween;       // null for a callback
        std::function<void()> callback;
        bool fired = false;
    };
    void Place(double startSeconds, Tween& tween);
    void Extend(double endSeconds);

    std::vector<Item> items_;
    double lastAppendStart_ = 0.0;
};

// Owns and advances every tween. The tweens phase of the frame calls Advance once.
class TweenManager {
public:
    TweenManager() = default;
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    FloatTween& To(std::function<float()> getter, std::function<void(float)> setter, float end,
                   float durationSeconds);
    // A value from `from` to `to`, handed to onUpdate on every update.
    FloatTween& Value(float from, float to, float durationSeconds, std::function<void(float)> onUpdate);
    LerpTween& Lerp(std::function<void()> begin, std::function<void(float)> apply, float durationSeconds);
    Sequence& NewSequence();
    // Calls `callback` once `delaySeconds` have passed.
    IntervalTween& DelayedCall(float delaySeconds, std::function<void()> callback);

    // Killed tweens stop where they are; their completion callbacks do not run.
    void Kill(TweenId id);
    int KillTarget(const Object& target);
    void KillAll();
    bool IsActive(TweenId id) const;
    std::size_t ActiveCount() const;

    // The tweens phase: moves every tween on by `deltaSeconds` of scaled time, except those
    // standing in a pause (aimed at a paused object, or aimed at nothing while the engine is
    // paused). Tweens made during a frame first move in the next frame's phase.
    void Advance(double deltaSeconds, bool enginePaused = false);

private:
    template <class T>
    T& Add(std::unique_ptr<T> tween);
    friend class Sequence;
    // A tween placed into a sequence is no longer advanced on its own.
    std::unique_ptr<Tween> Adopt(Tween& tween);

    std::vector<std::unique_ptr<Tween>> tweens_;
    std::vector<std::unique_ptr<Tween>> added_;
    // Finished float tweens, kept for reuse: the per-beat camera pulses and the label pops make
    // them all the time, and play should not allocate for them.
    std::vector<std::unique_ptr<FloatTween>> spareFloats_;
    TweenId nextId_ = 1;
};

}  // namespace platform
