#include "animation/SpriteAnimator.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace Kinetto {
namespace {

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

// --- SpriteAnimator ------------------------------------------------------------------------

SpriteAnimator::SpriteAnimator(const SpriteAnimator& other)
    : Component(other),
      spriteAnimations(CopyRecords(other.spriteAnimations)),
      playAutomatically(other.playAutomatically),
      DefaultPosition(other.DefaultPosition) {}

SpriteAnimationPtr SpriteAnimator::DefaultAnimation() const {
    return spriteAnimations.empty() ? nullptr : spriteAnimations.front();
}

SpriteAnimationPtr SpriteAnimator::GetAnimationByName(std::string_view name) const {
    return FindByName(spriteAnimations, name);
}

void SpriteAnimator::Play() {
    if (!spriteAnimationHelper.CurrentAnimation) {
        spriteAnimationHelper.ChangeAnimation(DefaultAnimation());
    } else {
        spriteAnimationHelper.animationTime = 0.0f;
    }
}

void SpriteAnimator::Play(std::string_view name) { spriteAnimationHelper.ChangeAnimation(GetAnimationByName(name)); }

void SpriteAnimator::Play(SpriteAnimationPtr animation) { spriteAnimationHelper.ChangeAnimation(std::move(animation)); }

void SpriteAnimator::OnCreate() {
    spriteRenderer = gameObject().GetComponent<platform::SpriteRenderer>();
    spriteAnimationHelper = SpriteAnimationHelper();
}

void SpriteAnimator::OnFirstActive() {
    if (playAutomatically) spriteAnimationHelper.ChangeAnimation(DefaultAnimation());
}

void SpriteAnimator::OnLateFrame() {
    currentFrame = spriteAnimationHelper.UpdateAnimation(FrameSeconds(*this));
    if (!currentFrame) return;
    const auto& offset = spriteAnimationHelper.CurrentAnimation->Offset;
    transform().SetPosition(DefaultPosition + offset);
    if (spriteRenderer) spriteRenderer->sprite = currentFrame;
}

// --- SpriteMaskAnimator --------------------------------------------------------------------

SpriteMaskAnimator::SpriteMaskAnimator(const SpriteMaskAnimator& other)
    : Component(other),
      spriteAnimations(CopyRecords(other.spriteAnimations)),
      playAutomatically(other.playAutomatically),
      state(other.state) {}

SpriteAnimationPtr SpriteMaskAnimator::DefaultAnimation() const {
    return spriteAnimations.empty() ? nullptr : spriteAnimations.front();
}

void SpriteMaskAnimator::Play() {
    state = SpriteAnimationState::Playing;
    if (!spriteAnimationHelper.CurrentAnimation) {
        spriteAnimationHelper.ChangeAnimation(DefaultAnimation());
    } else {
        spriteAnimationHelper.animationTime = 0.0f;
    }
}

void SpriteMaskAnimator::Play(std::string_view name) {
    state = SpriteAnimationState::Playing;
    spriteAnimationHelper.ChangeAnimation(FindByName(spriteAnimations, name));
}

void SpriteMaskAnimator::Play(SpriteAnimationPtr animation) {
    state = SpriteAnimationState::Playing;
    spriteAnimationHelper.ChangeAnimation(std::move(animation));
}

void SpriteMaskAnimator::OnCreate() {
    spriteMask = gameObject().GetComponent<platform::SpriteMask>();
    spriteAnimationHelper = SpriteAnimationHelper();
}

void SpriteMaskAnimator::OnFirstActive() {
    if (!playAutomatically) return;
    spriteAnimationHelper.ChangeAnimation(DefaultAnimation());
    state = SpriteAnimationState::Playing;
}

void SpriteMaskAnimator::OnLateFrame() {
    if (state != SpriteAnimationState::Playing) return;
    platform::SpritePtr frame = spriteAnimationHelper.UpdateAnimation(FrameSeconds(*this));
    if (frame && spriteMask) spriteMask->sprite = frame;
}

}  // namespace Kinetto
