#pragma once

#include <string_view>
#include <vector>

#include "animation/SpriteAnimationHelper.h"
#include "platform/Component.h"
#include "platform/world/SpriteRenderer.h"

namespace Kinetto {

// What both frame animators share: the animation list, the calculator and the ways to play.
class FrameAnimatorBase : public platform::Component {
public:
    FrameAnimatorBase() = default;
    // A clone gets its own copies of the animation records (frame lists stay shared).
    FrameAnimatorBase(const FrameAnimatorBase& other);

    std::vector<SpriteAnimationPtr> spriteAnimations;
    bool playAutomatically = true;
    SpriteAnimationHelper spriteAnimationHelper;

    SpriteAnimationPtr DefaultAnimation() const;
    const SpriteAnimationPtr& CurrentAnimation() const { return spriteAnimationHelper.CurrentAnimation; }

    void Play();
    void Play(std::string_view name);
    void Play(SpriteAnimationPtr animation);

protected:
    // Runs at every Play, before the animation changes.
    virtual void OnPlay() {}
    void OnFirstActive() override;
    SpriteAnimationPtr GetAnimationByName(std::string_view name) const;
};

// Plays one of its animations on the sprite renderer of its object, and keeps the object at
// DefaultPosition plus the animation's offset.
class SpriteAnimator : public FrameAnimatorBase {
public:
    SpriteAnimator() = default;
    SpriteAnimator(const SpriteAnimator& other) : FrameAnimatorBase(other), DefaultPosition(other.DefaultPosition) {}

    platform::SpriteRenderer* spriteRenderer = nullptr;
    platform::Vector3 DefaultPosition{};
    platform::SpritePtr currentFrame;

protected:
    void OnCreate() override;
    void OnLateFrame() override;
};

// The same for a sprite mask; it never moves its object and can be paused through `state`.
class SpriteMaskAnimator : public FrameAnimatorBase {
public:
    SpriteMaskAnimator() = default;
    SpriteMaskAnimator(const SpriteMaskAnimator& other) : FrameAnimatorBase(other), state(other.state) {}

    platform::SpriteMask* spriteMask = nullptr;
    SpriteAnimationState state = SpriteAnimationState::Playing;

    bool Playing() const { return state == SpriteAnimationState::Playing; }
    bool Paused() const { return state == SpriteAnimationState::Paused; }

protected:
    void OnPlay() override { state = SpriteAnimationState::Playing; }
    void OnCreate() override;
    void OnLateFrame() override;
};

}  // namespace Kinetto
