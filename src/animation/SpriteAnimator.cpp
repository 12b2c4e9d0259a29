/*
 * Plays named frame lists on a sprite renderer or a sprite mask. The Play overloads and the
 * automatic start choose an animation and rewind the clock; OnLateFrame then advances the helper
 * by the engine's frame time and hands the sprite to the component found in OnCreate. OnCreate
 * also replaces the helper, so an animation chosen before it is lost.
 */
#include "animation/SpriteAnimator.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace Kinetto {
namespace {

// Null entries stay null, so positions in the list, including the front one used as the default,
// match the original.
std::vector<SpriteAnimationPtr> CopyRecords(const std::vector<SpriteAnimationPtr>& animations) {
    std::vector<SpriteAnimationPtr> copies;
    copies.reserve(animations.size());
    for (const auto& animation : animations) {
        copies.push_back(animation ? std::make_shared<SpriteAnimation>(*animation) : nullptr);
    }
    return copies;
}

SpriteAnimationPtr FindByName(const std::vector<SpriteAnimationPtr>& animations, std::string_view name) {
    for (const auto& animation : animations) {
        if (animation && animation->Name == name) return animation;
    }
    return nullptr;
}

float FrameSeconds(const platform::Component& c) { return c.gameObject().engine().DeltaTime(); }

}  // namespace

// --- shared ------------------------------------------------------------------------------

FrameAnimatorBase::FrameAnimatorBase(const FrameAnimatorBase& other)
    : Component(other), spriteAnimations(CopyRecords(other.spriteAnimations)), playAutomatically(other.playAutomatically) {}

SpriteAnimationPtr FrameAnimatorBase::DefaultAnimation() const {
    return spriteAnimations.empty() ? nullptr : spriteAnimations.front();
}

SpriteAnimationPtr FrameAnimatorBase::GetAnimationByName(std::string_view name) const {
    return FindByName(spriteAnimations, name);
}

// Rewinds the current animation if there is one, and takes the default only when none is set.
void FrameAnimatorBase::Play() {
    OnPlay();
    if (!spriteAnimationHelper.CurrentAnimation) {
        spriteAnimationHelper.ChangeAnimation(DefaultAnimation());
    } else {
        spriteAnimationHelper.animationTime = 0.0f;
    }
}

void FrameAnimatorBase::Play(std::string_view name) {
    OnPlay();
    // An unknown name gives null, which leaves no current animation: later updates return no frame
    // and the last sprite stays in place.
    spriteAnimationHelper.ChangeAnimation(GetAnimationByName(name));
}

void FrameAnimatorBase::Play(SpriteAnimationPtr animation) {
    OnPlay();
    spriteAnimationHelper.ChangeAnimation(std::move(animation));
}

void FrameAnimatorBase::OnFirstActive() {
    if (!playAutomatically) return;
    OnPlay();
    spriteAnimationHelper.ChangeAnimation(DefaultAnimation());
}

// --- SpriteAnimator ------------------------------------------------------------------------

void SpriteAnimator::OnCreate() {
    spriteRenderer = gameObject().GetComponent<platform::SpriteRenderer>();
    spriteAnimationHelper = SpriteAnimationHelper();
}

void SpriteAnimator::OnLateFrame() {
    currentFrame = spriteAnimationHelper.UpdateAnimation(FrameSeconds(*this));
    // Must come before the offset is read, since a missing frame can mean that CurrentAnimation is
    // null.
    if (!currentFrame) return;
    const auto& offset = spriteAnimationHelper.CurrentAnimation->Offset;
    // Computed from DefaultPosition each time, so offsets do not add up from frame to frame; a
    // position set elsewhere is overwritten.
    transform().SetPosition(DefaultPosition + offset);
    if (spriteRenderer) spriteRenderer->sprite = currentFrame;
}

// --- SpriteMaskAnimator --------------------------------------------------------------------

void SpriteMaskAnimator::OnCreate() {
    spriteMask = gameObject().GetComponent<platform::SpriteMask>();
    spriteAnimationHelper = SpriteAnimationHelper();
}

void SpriteMaskAnimator::OnLateFrame() {
    // Returning before the update also stops the clock, so playback resumes from the same frame
    // time.
    if (state != SpriteAnimationState::Playing) return;
    platform::SpritePtr frame = spriteAnimationHelper.UpdateAnimation(FrameSeconds(*this));
    if (frame && spriteMask) spriteMask->sprite = frame;
}

}  // namespace Kinetto
