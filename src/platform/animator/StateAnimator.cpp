/*
 * Turns a state machine and passing time into sprites, positions, scales and alpha. Playing a
 * state finds it by hash and sets its layer's run; OnLateFrame then moves the runs on and writes
 * the result through the functions in target_. The runs and the table info_ are derived from the
 * machine by Bind and indexed like its layers and states, so Bind has to come before any use of
 * them. OnCreate fills target_, without which Apply has nowhere to write.
 */
#include "platform/animator/StateAnimator.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace platform {
namespace {

// Summed frame times may fall a hair short of a clip's end; that close counts as the end.
constexpr double kEdgeSeconds = 1e-6;

std::uint32_t HashOf(std::string_view name) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : name) {
        // The cast stops a signed char above 127 from being sign-extended, which would give
        // non-ASCII names different hashes on different platforms.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

}  // namespace

StateKey::StateKey(std::string_view name) : hash_(HashOf(name)) {}

// Leaves out the runs and target_: the setters there capture the source's `this` and components,
// so the clone builds its own in OnCreate. The binders are copied because they take the object as
// an argument.
StateAnimator::StateAnimator(const StateAnimator& other)
    : Component(other),
      stateMachine(other.stateMachine),
      speed(other.speed),
      spriteBinder_(other.spriteBinder_),
      positionBinder_(other.positionBinder_) {}

void StateAnimator::Bind() const {
    // boundMachine_ keeps the old machine alive, so its address cannot be reused by a new one and
    // comparing pointers is enough. A different machine drops all runs, leaving each layer at
    // state -1.
    if (boundMachine_ == stateMachine) return;
    boundMachine_ = stateMachine;
    runs_.clear();
    info_.clear();
    if (!stateMachine) return;
    const auto& layers = stateMachine->layers;
    runs_.resize(layers.size());
    info_.resize(layers.size());
    for (std::size_t l = 0; l < layers.size(); ++l) {
        const auto& states = layers[l].states;
        info_[l].resize(states.size());
        for (std::size_t s = 0; s < states.size(); ++s) info_[l][s].hash = HashOf(states[s].name);
        // Needs its own pass: FindState compares the hashes in info_, and a next state may stand
        // later in the layer than the state that names it.
        for (std::size_t s = 0; s < states.size(); ++s) {
            const std::string& next = states[s].nextState;
            if (next.empty()) continue;
            info_[l][s].next = FindState(static_cast<int>(l), HashOf(next), next);
            if (info_[l][s].next < 0) {
                Log::Warning("StateAnimator: state \"" + states[s].name + "\" names a next state \"" + next +
                             "\" that its layer does not have; it holds its end instead");
            }
        }
    }
}

// Gives the index of the first match, or -1. The layer must exist and its hashes must be filled
// in. When two names share a hash, a lookup by key alone takes the earlier state.
int StateAnimator::FindState(int layer, std::uint32_t hash, std::string_view name) const {
    const auto& states = stateMachine->layers[static_cast<std::size_t>(layer)].states;
    const auto& info = info_[static_cast<std::size_t>(layer)];
    for (std::size_t s = 0; s < states.size(); ++s) {
        // A key alone carries no name to compare; a name settles a hash clash.
        if (info[s].hash == hash && (name.empty() || states[s].name == name)) return static_cast<int>(s);
    }
    return -1;
}

int StateAnimator::FindLayerWith(std::uint32_t hash, std::string_view name, int layer) const {
    if (layer != kAnyLayer) return layer;
    for (int l = 0; l < LayerCount(); ++l) {
        if (FindState(l, hash, name) >= 0) return l;
    }
    return -1;
}

void StateAnimator::Play(std::string_view stateName, int layer, float normalizedTime) {
    PlayFound(HashOf(stateName), stateName, layer, normalizedTime);
}

void StateAnimator::Play(StateKey key, int layer, float normalizedTime) {
    PlayFound(key.Hash(), {}, layer, normalizedTime);
}

void StateAnimator::PlayFound(std::uint32_t hash, std::string_view name, int layer, float normalizedTime) {
    Bind();
    // Messages only: building them must not cost the common path an allocation.
    const auto what = [&] { return name.empty() ? "with key " + std::to_string(hash) : "\"" + std::string(name) + "\""; };
    if (!stateMachine) {
        Log::Warning("StateAnimator on \"" + gameObject().name + "\": no state machine to play the state " + what());
        return;
    }
    // Has to come before the search: FindLayerWith hands an explicit layer back unchecked, and
    // FindState indexes with it.
    if (layer != kAnyLayer && (layer < 0 || layer >= LayerCount())) {
        throw std::out_of_range("StateAnimator: no layer " + std::to_string(layer) + " to play the state " + what());
    }
    const int l = FindLayerWith(hash, name, layer);
    const int state = l >= 0 ? FindState(l, hash, name) : -1;
    if (state < 0) {
        Log::Warning("StateAnimator on \"" + gameObject().name + "\": no state " + what());
        return;
    }
    PlayAt(l, state, normalizedTime);
}

// Stores the start in seconds: 0.5 in a 2 s clip becomes 1 s. Negative times, and states without a
// clip, start at 0. Setting `fresh` makes the next Advance skip its step.
void StateAnimator::PlayAt(int layer, int state, float normalizedTime) {
    LayerRun& run = runs_[static_cast<std::size_t>(layer)];
    const AnimatorState& s = stateMachine->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
    const double length = s.clip ? s.clip->LengthSeconds() : 0.0;
    run.state = state;
    run.timeSeconds = std::max(0.0, static_cast<double>(normalizedTime) * length);
    run.fresh = true;
}

// Binds first, so the queries built on it see the machine assigned last. The pointer leads into
// the shared machine and is valid only as long as that lives; null means no such layer or nothing
// playing.
const AnimatorState* StateAnimator::Current(int layer) const {
    Bind();
    if (layer < 0 || layer >= LayerCount()) return nullptr;
    const LayerRun& run = runs_[static_cast<std::size_t>(layer)];
    if (run.state < 0) return nullptr;
    return &stateMachine->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(run.state)];
}

bool StateAnimator::IsInState(std::string_view stateName, int layer) const {
    const AnimatorState* state = Current(layer);
    return state && state->name == stateName;
}

bool StateAnimator::IsInState(StateKey key, int layer) const {
    if (!Current(layer)) return false;
    // Current has already bound the machine and checked the layer and its state, so these indexes
    // are in range.
    const auto l = static_cast<std::size_t>(layer);
    return info_[l][static_cast<std::size_t>(runs_[l].state)].hash == key.Hash();
}

bool StateAnimator::HasState(std::string_view stateName, int layer) const {
    Bind();
    if (!stateMachine) return false;
    const std::uint32_t hash = HashOf(stateName);
    if (layer == kAnyLayer) return FindLayerWith(hash, stateName, layer) >= 0;
    return layer >= 0 && layer < LayerCount() && FindState(layer, hash, stateName) >= 0;
}

std::string_view StateAnimator::CurrentStateName(int layer) const {
    const AnimatorState* state = Current(layer);
    return state ? std::string_view(state->name) : std::string_view();
}

float StateAnimator::NormalizedTime(int layer) const {
    const AnimatorState* state = Current(layer);
    if (!state || !state->clip) return 0.0f;
    const double length = state->clip->LengthSeconds();
    return length > 0.0 ? static_cast<float>(runs_[static_cast<std::size_t>(layer)].timeSeconds / length) : 0.0f;
}

int StateAnimator::LayerCount() const {
    Bind();
    return static_cast<int>(runs_.size());
}

void StateAnimator::BindTarget() {
    // Order matters: the defaults go in first and the binders overwrite them. A binder that does
    // not find its component leaves the default output in place.
    target_ = {};
    GameObject& object = gameObject();
    if (auto* renderer = object.GetComponent<SpriteRenderer>()) detail::SendSpriteTo(target_, *renderer);
    // The animator's own transform: these live exactly as long as it does.
    target_.setPosition = [this](Axis axis, float value) {
        Vector3& p = transform().localPosition;
        (axis == Axis::X ? p.x : p.y) = value;
    };
    target_.setScale = [this](Axis axis, float value) {
        Vector3& s = transform().localScale;
        (axis == Axis::X ? s.x : s.y) = value;
    };
    if (spriteBinder_) spriteBinder_(object, target_);
    if (positionBinder_) positionBinder_(object, target_);
}

void StateAnimator::OnCreate() {
    created_ = true;
    BindTarget();
    Bind();
}

void StateAnimator::OnFirstActive() {
    Bind();
    // Without a machine LayerCount() is 0, so the loop never reaches the null pointer.
    for (int l = 0; l < LayerCount(); ++l) {
        if (runs_[static_cast<std::size_t>(l)].state >= 0) continue;
        const AnimatorLayer& layer = stateMachine->layers[static_cast<std::size_t>(l)];
        if (layer.states.empty()) continue;
        int state = 0;
        if (!layer.defaultState.empty()) {
            state = FindState(l, HashOf(layer.defaultState), layer.defaultState);
            if (state < 0) {
                Log::Warning("StateAnimator on \"" + gameObject().name + "\": no default state \"" +
                             layer.defaultState + "\"; the first state plays instead");
                state = 0;
            }
        }
        PlayAt(l, state, 0.0f);
    }
}

// Needs a run with a state, since run.state is used as an index. Negative speed moves time back,
// but not below the state's start.
void StateAnimator::Advance(int layer, double seconds) {
    LayerRun& run = runs_[static_cast<std::size_t>(layer)];
    // The state was played since the last step; adding this frame's time now would skip past its
    // starting point before it was shown.
    if (run.fresh) {
        run.fresh = false;
        return;
    }
    run.timeSeconds = std::max(0.0, run.timeSeconds + seconds);
    const auto& states = stateMachine->layers[static_cast<std::size_t>(layer)].states;
    const auto& info = info_[static_cast<std::size_t>(layer)];
    // Each pass hands over to a next state; a chain of empty states cannot spin for ever.
    for (std::size_t hops = 0; hops < states.size(); ++hops) {
        const AnimatorState& state = states[static_cast<std::size_t>(run.state)];
        const int next = info[static_cast<std::size_t>(run.state)].next;
        // A looping clip never hands over, even when its state names a next one. A state without a
        // clip counts as length 0 and hands over at once.
        if (next < 0 || (state.clip && state.clip->wrap == ClipWrap::Loop)) break;
        const double length = state.clip ? state.clip->LengthSeconds() : 0.0;
        if (run.timeSeconds + kEdgeSeconds < length) break;
        // With a 0.5 s clip at 0.48 s, a step of 0.05 s gives 0.53 s, so the next state begins at
        // 0.03 s. The clamp covers an end reached only through kEdgeSeconds, where the difference
        // is slightly negative.
        run.timeSeconds = std::max(0.0, run.timeSeconds - length);
        run.state = next;
    }
}

void StateAnimator::Apply() {
    // Points at the chosen clip's entry, which keeps two cases apart: no layer has frames (null
    // pointer, the sprite is left alone) and a frame that is itself a null sprite (written, shows
    // nothing).
    const SpritePtr* frame = nullptr;
    const int layers = LayerCount();
    for (int l = 0; l < layers; ++l) {
        const LayerRun& run = runs_[static_cast<std::size_t>(l)];
        if (run.state < 0) continue;
        const AnimatorState& state =
            stateMachine->layers[static_cast<std::size_t>(l)].states[static_cast<std::size_t>(run.state)];
        if (!state.clip) continue;
        const AnimationClip& clip = *state.clip;
        if (clip.HasFrames()) frame = &clip.FrameAt(run.timeSeconds);
        if (clip.curves.empty()) continue;
        // Curves hold their last value past the end, so a loop's running time must be wrapped
        // first: 2.5 s in a 1 s loop is evaluated at 0.5 s. FrameAt wraps by itself.
        const auto local = static_cast<float>(clip.LocalSeconds(run.timeSeconds));
        for (const ClipCurve& curve : clip.curves) {
            const float value = curve.Evaluate(local);
            switch (curve.property) {
                case ClipProperty::PositionX: if (target_.setPosition) target_.setPosition(Axis::X, value); break;
                case ClipProperty::PositionY: if (target_.setPosition) target_.setPosition(Axis::Y, value); break;
                case ClipProperty::ScaleX: if (target_.setScale) target_.setScale(Axis::X, value); break;
                case ClipProperty::ScaleY: if (target_.setScale) target_.setScale(Axis::Y, value); break;
                case ClipProperty::Alpha: if (target_.setAlpha) target_.setAlpha(value); break;
            }
        }
    }
    if (!frame) return;
    // Copying a shared pointer touches its reference count, so an unchanged frame is not copied.
    if (currentFrame_ != *frame) currentFrame_ = *frame;
    if (target_.setSprite) target_.setSprite(currentFrame_);
}

void StateAnimator::OnLateFrame() {
    Bind();
    if (!stateMachine) return;
    const double seconds = static_cast<double>(gameObject().engine().DeltaTime()) * speed;
    const int layers = LayerCount();
    for (int l = 0; l < layers; ++l) {
        // Layers without a state are skipped because Advance would index with -1.
        if (runs_[static_cast<std::size_t>(l)].state >= 0) Advance(l, seconds);
    }
    Apply();
}

}  // namespace platform
