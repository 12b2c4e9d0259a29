// The song controller: singers, skins and the camera's focus points.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "animation/SpriteAnimator.h"
#include "content/CatalogueRecords.h"
#include "gameplay/CameraMovement.h"
#include "gameplay/Song.h"
#include "platform/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/world/Camera.h"

namespace gameplay {

// The timer holds the sung animation: the beat code in OnFrame does not return to the idle until
// these 0.5 seconds have run out. It is set even when there is no animator.
void Song::BoyfriendPlayAnimation(const std::string& animationName) {
    if (boyfriendAnimator) boyfriendAnimator->Play(animationName);
    _currentBoyfriendIdleTimer = 0.5f;
}

// The opponent has a separate timer, so one singer's notes never hold back the other's idle.
void Song::EnemyPlayAnimation(const std::string& animationName) {
    if (opponentAnimator) opponentAnimator->Play(animationName);
    _currentEnemyIdleTimer = 0.5f;
}

// Entries are matched to animations by index, so a skin must list them in the animator's order.
// Only frames and offset are replaced; the play mode stays, which is why callers that need a
// looping or single-run idle set it themselves. Entries past the given number of places are
// ignored.
void Song::ApplySkin(Kinetto::SpriteAnimator& animator, const std::vector<content::Anims>& skins, std::size_t places) {
    // A short list (from a cutscene script) fails before anything is changed, saying why.
    if (skins.size() < places || animator.spriteAnimations.size() < places) {
        throw std::length_error("a skin of " + std::to_string(skins.size()) + " entries for " +
                                std::to_string(places) + " places of the " + animator.gameObject().name + ", which has " +
                                std::to_string(animator.spriteAnimations.size()) + " animations");
    }
    for (std::size_t k = 0; k < places; ++k) {
        const content::Anims& entry = skins.at(k);
        Kinetto::SpriteAnimation& animation = *animator.spriteAnimations.at(k);
        animation.Frames = entry.anims;
        animation.Offset = entry.Offset;
    }
}

void Song::SetEnemySkinDefault() {
    // The defaults come from the song's data, so until that is loaded the call changes nothing.
    if (!songAsyncData) return;
    if (enemyHealthBar) enemyHealthBar->SetColor(songAsyncData->healthColor.ToColor());
    enemyPotrait = songAsyncData->Potrait;
    enemyDeadpotrait = songAsyncData->DeadPotrait;
    // The health value itself does not change; it is applied again now that the portraits are new.
    SetHealth(HealthValue);
    if (opponentAnimator) ApplySkin(*opponentAnimator, songAsyncData->Animations, kOpponentSkinPlaces);
}

// The list needs at least kOpponentSkinPlaces entries, or ApplySkin throws. The song's own data is
// not modified, so SetEnemySkinDefault can bring the original look back.
void Song::SetEnemySkin(const std::vector<content::Anims>& skins, platform::SpritePtr portrait,
                        platform::SpritePtr deadportrait, platform::Color color) {
    if (enemyHealthBar) enemyHealthBar->SetColor(color);
    enemyPotrait = std::move(portrait);
    enemyDeadpotrait = std::move(deadportrait);
    SetHealth(HealthValue);
    if (opponentAnimator) ApplySkin(*opponentAnimator, skins, kOpponentSkinPlaces);
}

// The opponent is hidden through alpha alone: its objects stay active and its animator keeps its
// state, so ShowEnemy needs only to set the colours.
void Song::HideEnemy() {
    if (enemyHealthIcon) enemyHealthIcon->SetColor({1, 1, 1, 0});
    if (opponentAnimator && opponentAnimator->spriteRenderer) opponentAnimator->spriteRenderer->SetColor({1, 1, 1, 0});
}

// Both colours become plain white, whatever tint they had before HideEnemy.
void Song::ShowEnemy() {
    if (enemyHealthIcon) enemyHealthIcon->SetColor(platform::Color::White());
    if (opponentAnimator && opponentAnimator->spriteRenderer) opponentAnimator->spriteRenderer->SetColor(platform::Color::White());
}

// This changes the frames and play mode of slot 0 and leaves its offset alone. The new idle runs
// once per Play call, and SetBFSkinDefault sets the slot back to looping.
void Song::SetBFIdleAnim(const content::Anims& anim) {
    if (!boyfriendAnimator) return;
    Kinetto::SpriteAnimation& idle = *boyfriendAnimator->spriteAnimations.at(0);
    idle.Frames = anim.anims;
    idle.SpriteAnimationType = Kinetto::SpriteAnimationType::PlayOnce;
    boyfriendAnimator->Play("Idle Loop");
}

void Song::SetBFSkin(const std::vector<content::Anims>& skins, platform::SpritePtr portrait,
                     platform::SpritePtr deadportrait) {
    // The look is saved only before the first skin. Without the flag, a second skin would
    // overwrite the saved original with the first skin.
    if (!ownBoyfriend_.saved) {
        ownBoyfriend_.saved = true;
        ownBoyfriend_.portrait = boyfriendPortraitNormal;
        ownBoyfriend_.deadPortrait = boyfriendPortraitDead;
        ownBoyfriend_.skin.clear();
        if (boyfriendAnimator) {
            for (const auto& animation : boyfriendAnimator->spriteAnimations)
                ownBoyfriend_.skin.push_back(content::Anims{animation->Offset, animation->Frames});
        }
    }
    boyfriendPortraitNormal = std::move(portrait);
    boyfriendPortraitDead = std::move(deadportrait);
    SetHealth(HealthValue);
    // The place count is the list's own length, so a short list replaces only the first animations
    // and the rest keep their frames. A list longer than the animator's still throws.
    if (boyfriendAnimator) ApplySkin(*boyfriendAnimator, skins, skins.size());
}

void Song::SetBFSkinDefault() {
    if (!songAsyncData) return;
    // A song without a boyfriend skin of its own goes back to the look it had before the skin.
    const bool ownSkin = songAsyncData->bfAnim && !songAsyncData->BFAnimations.empty();
    // With neither a skin in the song nor a saved look there is nothing to return to, so the
    // current look stays.
    if (!ownSkin && !ownBoyfriend_.saved) return;
    boyfriendPortraitNormal = ownSkin ? songAsyncData->BF_Portrait : ownBoyfriend_.portrait;
    boyfriendPortraitDead = ownSkin ? songAsyncData->BF_DeadPortrait : ownBoyfriend_.deadPortrait;
    SetHealth(HealthValue);
    if (!boyfriendAnimator) return;
    const auto& skin = ownSkin ? songAsyncData->BFAnimations : ownBoyfriend_.skin;
    // Taking the smaller count lets a skin with fewer entries than kBoyfriendSkinPlaces be applied
    // in part, where ApplySkin would otherwise throw.
    ApplySkin(*boyfriendAnimator, skin, std::min(kBoyfriendSkinPlaces, skin.size()));
    // SetBFIdleAnim may have left slot 0 on PlayOnce.
    boyfriendAnimator->spriteAnimations.at(0)->SpriteAnimationType = Kinetto::SpriteAnimationType::Looping;
    boyfriendAnimator->Play("Idle Loop");
}

// Takes the song's two camera offsets and limits them so that the view stays on the background. It
// needs both the camera movement object and the song data, and does nothing if either is absent.
void Song::ComputeCameraFocus() {
    CameraMovement* camera = CameraMovement::instance.Get();
    if (!camera || !songAsyncData) return;
    const float o = mainCamera ? mainCamera->orthographicSize : defaultGameZoom;
    float bx = 0, by = 0, ex = 0, ey = 0;
    if (backgroundDefault) {
        const auto bounds = backgroundDefault->Bounds();
        const platform::Vector3 p = backgroundDefault->transform().Position();
        bx = p.x;
        by = p.y;
        ex = bounds.Extents().x;
        ey = bounds.Extents().y;
    }
    // The orthographic size is half the height of the view, so the centre must stay that far from
    // the background's edges. With by = 0, ey = 10 and o = 5, y may run from -5 to 5.
    const float lowest = by - ey + o, highest = by + ey - o;
    // Half the width is taken as 2 * o, a little more than the 1.78 * o of a 16:9 view. With bx =
    // 0, ex = 18 and o = 5, the limits are 8 and -8.
    const float rightmost = bx + ex - 2 * o, leftmost = bx - ex + 2 * o;
    auto limitY = [&](float y) {
        if (y < lowest) return lowest;
        if (y > highest) return highest;
        return y;
    };
    const platform::Vector3 one = songAsyncData->camera1Offset;
    const platform::Vector3 two = songAsyncData->camera2Offset;
    // Each focus point is limited on one side only: player one's on the right, player two's on the
    // left.
    camera->playerOneOffset = {std::min(one.x, rightmost), limitY(one.y), one.z};
    camera->playerTwoOffset = {std::max(two.x, leftmost), limitY(two.y), two.z};
}

}  // namespace gameplay
