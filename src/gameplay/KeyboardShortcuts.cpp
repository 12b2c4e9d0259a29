/*
 * Polls the pause keys and the pad's Start each frame, and lets the pause screen's active state
 * decide between pausing and resuming.
 */
#include "gameplay/KeyboardShortcuts.h"

#include "gameplay/Song.h"
#include "platform/GameObject.h"
#include "platform/ui/Input.h"

namespace gameplay {

namespace {

bool PausePressed(const menu::KeyBinding& pauseKeys) {
    using platform::Input;
    for (const std::int32_t code : pauseKeys.keycodes)
        if (Input::GetKeycodeDown(code)) return true;
    return Input::GetPadButtonDown(platform::render::PadButton::Start);
}

}  // namespace

void KeyboardShortcuts::OnFrame() {
    if (!song || !PausePressed(song->settings.keysPause)) return;
    // Once the player is dead the press is dropped, so it neither pauses nor resumes.
    if (song->isDead) return;
    if (song->hud.PauseScreen && song->hud.PauseScreen->ActiveSelf()) {
        song->ContinueSong();
    } else {
        song->PauseSong();
    }
}

}  // namespace gameplay
