#pragma once

#include <string_view>
#include <vector>

#include "animation/SpriteAnimationHelper.h"
#include "platform/Component.h"
#include "platform/world/SpriteRenderer.h"

namespace Kinetto {

// Plays one of its animations on the sprite renderer of its object, and keeps the object at
// DefaultPosition plus the animation's offset.
class SpriteAnimator : public platform::Component {
public:
    SpriteAnimator() = default;
    // A clone gets its own copies of the animation records (frame lists stay shared).
    SpriteAnimator(const SpriteAnimator& other);

    std::vector<SpriteAnimationPtr> spriteAnimations;
    bool playAutomatically = true;
    platform::SpriteRenderer* spriteRenderer = nullptr;
    SpriteAnimationHelper spriteAnimationHelper;
    platform::Vector3 DefaultPosition{};
    platform::SpritePtr currentFrame;

    SpriteAnimationPtr DefaultAnimation() const;
    const SpriteAnimationPtr& CurrentAnimation() const { return spriteAnimationHelper.CurrentAnimation; }

    void Play();
    void Play(std::string_view name);
    void Play(SpriteAnimationPtr animation);

protected:
    void OnCreate() override;
    void OnFirstActive() override;
    void OnLateFrame() override;

private:
    SpriteAnimationPtr GetAnimationByName(std::string_view name) const;
};

// The same for a sprite mask; it never moves its object and can be paused through `state`.
class SpriteMaskAnimator : public platform::Component {
public:
    SpriteMaskAnimator() = default;
    SpriteMaskAnimator(const SpriteMaskAnimator& other);

    std::vector<SpriteAnimationPtr> spriteAnimations;
    bool playAutomatically = true;
    platform::SpriteMask* spriteMask = nullptr;
    SpriteAnimationHelper spriteAnimationHelper;
    SpriteAnimationState state = SpriteAnimationState::Playing;

    SpriteAnimationPtr DefaultAnimation() const;
    const SpriteAnimationPtr& CurrentAnimation() const { return spriteAnimationHelper.CurrentAnimation; }
    bool Playing() const { return state == SpriteAnimationState::Playing; }
    bool Paused() const { return state == SpriteAnimationState::Paused; }

    void Play();
    void Play(std::string_view name);
    void Play(SpriteAnimationPtr animation);

protected:
    void OnCreate() override;
    void OnFirstActive() override;
    void OnLateFrame() override;
};

}  // namespace Kinetto
