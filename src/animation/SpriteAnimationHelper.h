#pragma once

#include "animation/SpriteAnimation.h"

namespace Kinetto {

// Turns elapsed time into the frame to show. Time is counted in frames, not seconds.
class SpriteAnimationHelper {
public:
    SpriteAnimationHelper() = default;
    explicit SpriteAnimationHelper(SpriteAnimationPtr spriteAnimation)
        : CurrentAnimation(std::move(spriteAnimation)) {}

    float animationTime = 0.0f;
    SpriteAnimationPtr CurrentAnimation;

    void ChangeAnimation(SpriteAnimationPtr spriteAnimation) {
        animationTime = 0.0f;
        CurrentAnimation = std::move(spriteAnimation);
    }
    // Advances by FPS × deltaTime and returns the frame for the new time, or none without a
    // current animation. An index outside the frame list (an empty list, a negative time)
    // throws std::out_of_range.
    platform::SpritePtr UpdateAnimation(float deltaTime);

private:
    platform::SpritePtr GetAnimationFrame() const;
    platform::SpritePtr GetLoopingFrame() const;
    platform::SpritePtr GetPlayOnceFrame() const;
};

}  // namespace Kinetto
