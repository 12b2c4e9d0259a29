#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animator/AnimationClip.h"

namespace platform {

// A state name turned into a number once, so a caller that plays the same state often (a
// scrolling cell) need not compare names. Equal names give equal keys.
class StateKey {
public:
    explicit StateKey(std::string_view name);
    std::uint32_t Hash() const { return hash_; }
    friend bool operator==(StateKey, StateKey) = default;

private:
    std::uint32_t hash_;
};

// One named state: its clip and, for a clip that plays once, the state entered when it ends
// (none: the clip holds its end).
struct AnimatorState {
    std::string name;
    AnimationClipPtr clip;
    std::string nextState;
};

// States that play one at a time. The default state (the first one when unnamed) is entered
// when the animator first becomes active.
struct AnimatorLayer {
    std::string name;
    std::vector<AnimatorState> states;
    std::string defaultState;
};

// The authored state machine of an animator, shared by the animators (and clones) that use it.
struct StateMachine {
    std::vector<AnimatorLayer> layers;
};

using StateMachinePtr = std::shared_ptr<const StateMachine>;

}  // namespace platform
