/*
 * Changes the opponent's look and the camera while the song plays. Script starts the song first,
 * then sleeps between marks of remaining music that must stay in falling order, from 292 down to
 * 48. At each mark it fetches the song again and shows, hides or re-skins the opponent, with
 * ApplySet choosing the slice of authored data.
 */
#include "story/OmbrinStoryObject.h"

#include "gameplay/CameraMovement.h"
#include "gameplay/Song.h"
#include "platform/world/Camera.h"
#include "story/ScriptedScene.h"

namespace story {

void OmbrinStoryObject::Init(int) { StartScript(Script(), "OmbrinStoryObject.Script"); }

bool OmbrinStoryObject::HasSkinSets() const {
    // The least that passes is 15 skins, 6 portraits and 3 colours; extra entries are ignored.
    return Skins.size() >= kSets * kSkinsPerSet && IconPortrait.size() >= kSets * 2 && HealthColors.size() >= kSets;
}

void OmbrinStoryObject::ApplySet(std::size_t set) {
    // The check covers all sets together, so one short list keeps even a complete set from being
    // applied.
    if (!HasSkinSets()) {
        Warn("skin set " + std::to_string(set + 1) + " is not authored (Skins " + std::to_string(Skins.size()) +
             ", IconPortrait " + std::to_string(IconPortrait.size()) + ", HealthColors " +
             std::to_string(HealthColors.size()) + "); the opponent keeps its skin");
        return;
    }
    anims.clear();
    // The lists are flat, set after set: set 1 takes Skins 5 to 9, portraits 2 and 3, and colour
    // 1.
    for (std::size_t i = 0; i < kSkinsPerSet; ++i) anims.push_back(Skins[set * kSkinsPerSet + i]);
    if (gameplay::Song* song = gameplay::Song::instance.Get())
        song->SetEnemySkin(anims, IconPortrait[set * 2], IconPortrait[set * 2 + 1], HealthColors[set]);
}

platform::Routine OmbrinStoryObject::Script() {
    StartSong();
    gameplay::Song* song = gameplay::Song::instance.Get();
    gameplay::CameraMovement* camera = gameplay::CameraMovement::instance.Get();
    if (song) song->HideEnemy();
    // Both values must be read before the close-up overwrites them, as they are what the 292 mark
    // puts back.
    const platform::Vector3 rememberedOffset = camera ? camera->playerTwoOffset : platform::Vector3{};
    const float rememberedZoom = song ? song->cameras.defaultGameZoom : 5.0f;
    if (song) {
        song->cameras.defaultGameZoom = 2;
        if (song->cameras.mainCamera) song->cameras.mainCamera->orthographicSize = 2;
    }
    if (camera) camera->playerTwoOffset = {-5.25f, 1.75f, -10};

    co_await platform::WaitUntil(RemainingAtMost(292));
    // The song or camera may have gone during the wait, so the pointers from before it are not
    // reused.
    song = gameplay::Song::instance.Get();
    camera = gameplay::CameraMovement::instance.Get();
    if (song) {
        song->cameras.defaultGameZoom = rememberedZoom;
        if (song->cameras.mainCamera) song->cameras.mainCamera->orthographicSize = rememberedZoom;
        song->ShowEnemy();
    }
    if (camera) camera->playerTwoOffset = rememberedOffset;

    co_await platform::WaitUntil(RemainingAtMost(239));
    if ((song = gameplay::Song::instance.Get())) song->HideEnemy();
    co_await platform::WaitUntil(RemainingAtMost(233));
    // The skin is swapped while the opponent is hidden, so the change is not seen; the swap at 169
    // happens in view.
    ApplySet(0);
    if ((song = gameplay::Song::instance.Get())) song->ShowEnemy();
    co_await platform::WaitUntil(RemainingAtMost(169));
    ApplySet(1);
    co_await platform::WaitUntil(RemainingAtMost(121));
    if ((song = gameplay::Song::instance.Get())) song->HideEnemy();
    co_await platform::WaitUntil(RemainingAtMost(113));
    ApplySet(2);
    if ((song = gameplay::Song::instance.Get())) song->ShowEnemy();
    co_await platform::WaitUntil(RemainingAtMost(48));
    if ((song = gameplay::Song::instance.Get())) song->SetEnemySkinDefault();
    co_await platform::WaitNextFrame();
}

}  // namespace story
