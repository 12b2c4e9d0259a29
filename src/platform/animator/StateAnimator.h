#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/animator/StateMachine.h"

namespace platform {

enum class Axis { X, Y };

// Where an animator's output goes. Each member may be empty (that output is dropped). By
// default frames and alpha go to the SpriteRenderer on the animator's object, position and scale
// to its transform (local x and y); DrawInto and PlaceBy point them elsewhere.
struct SpriteTarget {
    std::function<void(const SpritePtr&)> setSprite;
    std::function<void(float)> setAlpha;
    std::function<void(Axis, float)> setPosition;
    std::function<void(Axis, float)> setScale;
};

namespace detail {

template <class T>
concept HasSpriteField = requires(T& component, SpritePtr sprite) { component.sprite = sprite; };
template <class T>
concept HasColor = requires(T& component) { component.SetColor(component.GetColor()); };
template <class T>
concept HasAnchoredPosition = requires(T& component) { component.anchoredPosition.x = 0.0f; };

template <HasSpriteField T>
void SendSpriteTo(SpriteTarget& target, T& component) {
    Ref<T> ref(component);
    target.setSprite = [ref](const SpritePtr& sprite) {
        // Most frames show the frame shown before: no count to touch then.
        if (T* c = ref.Get(); c && c->sprite != sprite) c->sprite = sprite;
    };
    target.setAlpha = nullptr;
    if constexpr (HasColor<T>) {
        target.setAlpha = [ref](float alpha) {
            if (T* c = ref.Get()) {
                Color color = c->GetColor();
                color.a = alpha;
                c->SetColor(color);
            }
        };
    }
}

}  // namespace detail

// Plays the states of a StateMachine: per layer one current state, whose clip's frames and
// curves it shows. Time moves in the after-update phase (OnLateFrame), by the frame time times
// `speed`, and the frame and curve values are written then, so whatever the per-frame updates
// played in a frame shows in that frame. A state played in a frame shows its starting point in
// that frame and moves on from the next. A clip that plays once and ends enters its state's next
// state (carrying the time left over), or holds its end. No allocation per frame.
//
// With several layers, the highest layer whose state has frames chooses the sprite; curves are
// applied layer by layer, so a higher layer wins on a property both drive.
//
// A clone shares the state machine and repeats the DrawInto / PlaceBy choices on its own object;
// it starts from the default states like the original did.
class StateAnimator : public Component {
public:
    // As a layer: the first layer that holds the state.
    static constexpr int kAnyLayer = -1;

    StateAnimator() = default;
    StateAnimator(const StateAnimator& other);

    StateMachinePtr stateMachine;
    // Multiplies the time of every layer; 0 holds every layer where it stands (scrubbing with
    // Play and a normalized time).
    float speed = 1.0f;

    // Starts `stateName` at `normalizedTime` (0 its start, 1 its end) even when it plays
    // already. An unknown state is logged and ignored; a layer that does not exist throws
    // std::out_of_range.
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0.0f);
    void Play(StateKey state, int layer = 0, float normalizedTime = 0.0f);

    // Queries answer false, "" and 0 for a layer that does not exist.
    bool IsInState(std::string_view stateName, int layer = 0) const;
    bool IsInState(StateKey state, int layer = 0) const;
    bool HasState(std::string_view stateName, int layer = kAnyLayer) const;
    std::string_view CurrentStateName(int layer = 0) const;
    // The state's time over its clip's length: the whole part counts finished loops; a clip
    // played once stands at 1 or more once it has ended.
    float NormalizedTime(int layer = 0) const;
    int LayerCount() const;
    // The frame written last (nullptr before any).
    const SpritePtr& CurrentFrame() const { return currentFrame_; }

    // Frames (and alpha, when T has GetColor/SetColor) go to the first T on the animator's
    // object through its public `SpritePtr sprite` field: a UI image, a sprite mask, ...
    template <detail::HasSpriteField T>
    void DrawInto();
    // Position curves move the first T on the object through its public `anchoredPosition`
    // (a UI rectangle) instead of the transform.
    template <detail::HasAnchoredPosition T>
    void PlaceBy();
    // The outputs in use, bound when the animator is created. Set members by hand only for
    // targets that no clone will need.
    SpriteTarget& Target() { return target_; }

protected:
    // Binds the outputs.
    void OnCreate() override;
    // Enters the default state of every layer that nothing was played on yet.
    void OnFirstActive() override;
    // Moves time on and writes the frame and the curve values.
    void OnLateFrame() override;

private:
    using Binder = std::function<void(GameObject&, SpriteTarget&)>;
    struct LayerRun {
        int state = -1;
        double timeSeconds = 0.0;
        bool fresh = false;  // played this frame: shows its start before moving on
    };
    struct StateInfo {
        std::uint32_t hash = 0;
        int next = -1;
    };

    // Follows the state machine: per-layer runs and the states' keys and next states.
    void Bind() const;
    void BindTarget();
    // A name of "" matches by the key alone.
    int FindLayerWith(std::uint32_t hash, std::string_view name, int layer) const;
    int FindState(int layer, std::uint32_t hash, std::string_view name) const;
    void PlayFound(std::uint32_t hash, std::string_view name, int layer, float normalizedTime);
    void PlayAt(int layer, int state, float normalizedTime);
    void Advance(int layer, double seconds);
    void Apply();
    const AnimatorState* Current(int layer) const;

    mutable StateMachinePtr boundMachine_;
    mutable std::vector<LayerRun> runs_;
    mutable std::vector<std::vector<StateInfo>> info_;
    SpriteTarget target_;
    Binder spriteBinder_;
    Binder positionBinder_;
    SpritePtr currentFrame_;
    bool created_ = false;
};

template <detail::HasSpriteField T>
void StateAnimator::DrawInto() {
    spriteBinder_ = [](GameObject& object, SpriteTarget& target) {
        if (T* component = object.GetComponent<T>()) detail::SendSpriteTo(target, *component);
    };
    if (created_) BindTarget();
}

template <detail::HasAnchoredPosition T>
void StateAnimator::PlaceBy() {
    positionBinder_ = [](GameObject& object, SpriteTarget& target) {
        T* component = object.GetComponent<T>();
        if (!component) return;
        Ref<T> ref(*component);
        target.setPosition = [ref](Axis axis, float value) {
            if (T* c = ref.Get()) (axis == Axis::X ? c->anchoredPosition.x : c->anchoredPosition.y) = value;
        };
    };
    if (created_) BindTarget();
}

}  // namespace platform
