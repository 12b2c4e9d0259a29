/*
 * Recolours a song's lanes for one run. It asks the menu for the run's four lane tints and, if
 * there are any, goes lane by lane over the receptors, the hit effect, the sprite slots for heads
 * and holds, and the on-screen button. Each piece of neutral art is optional: where a slot is
 * empty, the song keeps its own sprite or animation.
 */
#include "gameplay/LanePalette.h"

#include "gameplay/Song.h"
#include "menu/NotePalette.h"
#include "platform/GameObject.h"
#include "platform/animator/StateAnimator.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/world/SpriteRenderer.h"

namespace gameplay {
namespace {

// A new machine leaves the animator's layers unplayed: it enters `state` again at once.
void UseStates(platform::StateAnimator* animator, const std::shared_ptr<const platform::StateMachine>& states,
               const char* state) {
    // With no animator or no neutral states the old machine stays in place, though the caller has
    // already set the tint.
    if (!animator || !states) return;
    animator->stateMachine = states;
    animator->Play(state);
}

}  // namespace

void ApplyLanePalette(Song& song) {
    const auto tints = menu::RunLaneTints(song.settings);
    if (!tints) return;
    SongLanes& lanes = song.lanes;
    const SongLanes::TintArt& art = lanes.tintArt;
    // Listed in lane order (0 left, 1 down, 2 up, 3 right), since the loop indexes buttons and
    // tints with the same number.
    const std::array buttons{song.controls.LeftUI.Get(), song.controls.DownUI.Get(), song.controls.UpUI.Get(),
                             song.controls.RightUI.Get()};
    for (std::size_t lane = 0; lane < 4; ++lane) {
        const platform::Color tint = (*tints)[lane];
        for (platform::SpriteRenderer* receptor : {lanes.player1NoteSprites[lane].Get(), lanes.player2NoteSprites[lane].Get()}) {
            if (!receptor) continue;
            receptor->SetColor(tint);
            UseStates(receptor->gameObject().GetComponent<platform::StateAnimator>(), art.receptorStates[lane], "Normal");
        }
        if (platform::StateAnimator* effect = lanes.player1NotesEffectAnimators[lane].Get()) {
            if (auto* renderer = effect->gameObject().GetComponent<platform::SpriteRenderer>()) renderer->SetColor(tint);
            UseStates(effect, art.hitEffectStates[lane], "Hidden");
        }
        if (art.note[lane]) lanes.noteHeadSprite[lane] = art.note[lane];
        if (art.holdBody[lane]) lanes.holdNoteSprite[lane] = art.holdBody[lane];
        if (art.holdEnd[lane]) lanes.holdNoteEnd[lane] = art.holdEnd[lane];
        if (platform::RectTransform* rect = buttons[lane]) {
            if (auto* image = rect->gameObject().GetComponent<platform::Image>()) {
                if (art.button[lane]) image->sprite = art.button[lane];
                // Only red, green and blue come from the tint; the button keeps its own alpha, so
                // its see-through look survives.
                image->SetColor({tint.r, tint.g, tint.b, image->GetColor().a});
            }
        }
    }
}

}  // namespace gameplay
