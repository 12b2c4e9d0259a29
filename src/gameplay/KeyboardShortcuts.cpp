#include "gameplay/KeyboardShortcuts.h"

#include "gameplay/Song.h"
#include "platform/GameObject.h"
#include "platform/ui/Input.h"

namespace gameplay {

void KeyboardShortcuts::OnFrame() {
    if (!song || !platform::Input::GetKeyDown(platform::render::Key::Escape)) return;
    if (song->isDead) return;
    if (song->PauseScreen && song->PauseScreen->ActiveSelf()) {
        song->ContinueSong();
    } else {
        song->PauseSong();
    }
}

}  // namespace gameplay
