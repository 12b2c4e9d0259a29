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

// Changes how the two singers look and works out where the camera may rest for each. A skin is a
// list of frames and offsets copied by position into an animator's existing animations, while
// portraits and the health bar's colour are set alongside it. The default setters go back to the
// song's own data, or for the boyfriend to a look saved before his first skin change. The
// animation calls share their idle timers with the per-frame beat code, which starts the idle only
// once a timer has run out, so a pose holds for at least half a second.
void Song::BoyfriendPlayAnimation(const std::string& animationName) {
    if (stage.boyfriendAnimator) stage.boyfriendAnimator->Play(animationName);
    _currentBoyfriendIdleTimer = 0.5f;
}

void Song::EnemyPlayAnimation(const std::string& animationName) {
    if (stage.opponentAnimator) stage.opponentAnimator->Play(animationName);
    _currentEnemyIdleTimer = 0.5f;
}

// Entry k goes to animation k, for the first places animations only. Frames and offset are
// replaced; everything else, such as SpriteAnimationType, keeps its value.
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
    if (!songAsyncData) return;
    if (hud.enemyHealthBar) hud.enemyHealthBar->SetColor(songAsyncData->healthColor.ToColor());
    stage.enemyPotrait = songAsyncData->Potrait;
    stage.enemyDeadpotrait = songAsyncData->DeadPotrait;
    // The health stays the same, but the call must follow the portrait changes so that it works
    // with the new ones.
    SetHealth(HealthValue);
    if (stage.opponentAnimator) ApplySkin(*stage.opponentAnimator, songAsyncData->Animations, kOpponentSkinPlaces);
}

void Song::SetEnemySkin(const std::vector<content::Anims>& skins, platform::SpritePtr portrait,
                        platform::SpritePtr deadportrait, platform::Color color) {
    if (hud.enemyHealthBar) hud.enemyHealthBar->SetColor(color);
    stage.enemyPotrait = std::move(portrait);
    stage.enemyDeadpotrait = std::move(deadportrait);
    SetHealth(HealthValue);
    if (stage.opponentAnimator) ApplySkin(*stage.opponentAnimator, skins, kOpponentSkinPlaces);
}

// Only the alpha goes to zero: the objects stay active and the animator is not stopped, so
// ShowEnemy just has to restore opaque white.
void Song::HideEnemy() {
    if (hud.enemyHealthIcon) hud.enemyHealthIcon->SetColor({1, 1, 1, 0});
    if (stage.opponentAnimator && stage.opponentAnimator->spriteRenderer) stage.opponentAnimator->spriteRenderer->SetColor({1, 1, 1, 0});
}

void Song::ShowEnemy() {
    if (hud.enemyHealthIcon) hud.enemyHealthIcon->SetColor(platform::Color::White());
    if (stage.opponentAnimator && stage.opponentAnimator->spriteRenderer) stage.opponentAnimator->spriteRenderer->SetColor(platform::Color::White());
}

void Song::SetBFIdleAnim(const content::Anims& anim) {
    if (!stage.boyfriendAnimator) return;
    Kinetto::SpriteAnimation& idle = *stage.boyfriendAnimator->spriteAnimations.at(0);
    idle.Frames = anim.anims;
    // The idle now runs once instead of looping, until SetBFSkinDefault sets it back to Looping.
    // The offset is left as it was.
    idle.SpriteAnimationType = Kinetto::SpriteAnimationType::PlayOnce;
    stage.boyfriendAnimator->Play("Idle Loop");
}

void Song::SetBFSkin(const std::vector<content::Anims>& skins, platform::SpritePtr portrait,
                     platform::SpritePtr deadportrait) {
    // The look is saved only before the first change. With two skins in a row, the second call
    // must not save the first skin as the original.
    if (!ownBoyfriend_.saved) {
        ownBoyfriend_.saved = true;
        ownBoyfriend_.portrait = stage.boyfriendPortraitNormal;
        ownBoyfriend_.deadPortrait = stage.boyfriendPortraitDead;
        ownBoyfriend_.skin.clear();
        if (stage.boyfriendAnimator) {
            for (const auto& animation : stage.boyfriendAnimator->spriteAnimations)
                ownBoyfriend_.skin.push_back(content::Anims{animation->Offset, animation->Frames});
        }
    }
    stage.boyfriendPortraitNormal = std::move(portrait);
    stage.boyfriendPortraitDead = std::move(deadportrait);
    SetHealth(HealthValue);
    // Every entry given is applied, so a list shorter than the animator is fine and the remaining
    // animations keep their frames; a longer one throws.
    if (stage.boyfriendAnimator) ApplySkin(*stage.boyfriendAnimator, skins, skins.size());
}

void Song::SetBFSkinDefault() {
    if (!songAsyncData) return;
    // A song without a boyfriend skin of its own goes back to the look it had before the skin.
    const bool ownSkin = songAsyncData->bfAnim && !songAsyncData->BFAnimations.empty();
    // With no skin in the song and nothing saved, SetBFSkin has never replaced the look, so there
    // is nothing to put back.
    if (!ownSkin && !ownBoyfriend_.saved) return;
    stage.boyfriendPortraitNormal = ownSkin ? songAsyncData->BF_Portrait : ownBoyfriend_.portrait;
    stage.boyfriendPortraitDead = ownSkin ? songAsyncData->BF_DeadPortrait : ownBoyfriend_.deadPortrait;
    SetHealth(HealthValue);
    if (!stage.boyfriendAnimator) return;
    const auto& skin = ownSkin ? songAsyncData->BFAnimations : ownBoyfriend_.skin;
    // Taking the smaller count lets a short list fill just the places it has, where asking for the
    // full number would make ApplySkin throw.
    ApplySkin(*stage.boyfriendAnimator, skin, std::min(kBoyfriendSkinPlaces, skin.size()));
    stage.boyfriendAnimator->spriteAnimations.at(0)->SpriteAnimationType = Kinetto::SpriteAnimationType::Looping;
    stage.boyfriendAnimator->Play("Idle Loop");
}

// Needs the zoom already laid out, so a resize calls it again after LayOutForScreen.
void Song::ComputeCameraFocus() {
    CameraMovement* camera = CameraMovement::instance.Get();
    if (!camera || !songAsyncData) return;
    const float o = cameras.mainCamera ? cameras.mainCamera->orthographicSize : cameras.defaultGameZoom;
    float bx = 0, by = 0, ex = 0, ey = 0;
    if (stage.backgroundDefault) {
        const auto bounds = stage.backgroundDefault->Bounds();
        const platform::Vector3 p = stage.backgroundDefault->transform().Position();
        bx = p.x;
        by = p.y;
        ex = bounds.Extents().x;
        ey = bounds.Extents().y;
    }
    // The orthographic size is half the view's height, so the centre must stay that far inside the
    // background's edges. With by 0, ey 8 and o 5, y may run from -3 to 3.
    const float lowest = by - ey + o, highest = by + ey - o;
    // Sideways the margin is 2 * o, a little over the half width of a 16:9 view (about 1.78 * o).
    // With bx 0, ex 16 and o 5, the limits are 6 and -6.
    const float rightmost = bx + ex - 2 * o, leftmost = bx - ex + 2 * o;
    auto limitY = [&](float y) {
        if (y < lowest) return lowest;
        if (y > highest) return highest;
        return y;
    };
    const platform::Vector3 one = songAsyncData->camera1Offset;
    const platform::Vector3 two = songAsyncData->camera2Offset;
    // Player one's focus is held back only on the right and player two's only on the left; z
    // passes through unchanged.
    camera->playerOneOffset = {std::min(one.x, rightmost), limitY(one.y), one.z};
    camera->playerTwoOffset = {std::max(two.x, leftmost), limitY(two.y), two.z};
}

}  // namespace gameplay
