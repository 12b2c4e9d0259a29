#include "gameplay/KeyboardShortcuts.h"

#include "gameplay/Song.h"
#include "menu/OptionsV2.h"
#include "platform/GameObject.h"
#include "platform/ui/Input.h"

namespace gameplay {

namespace {

bool PausePressed() {
    using platform::Input;
    for (const std::int32_t code : menu::OptionsV2::pauseKeys.keycodes)
        if (Input::GetKeycodeDown(code)) return true;
    return Input::GetPadButtonDown(platform::render::PadButton::Start);
}

}  // namespace

void KeyboardShortcuts::OnFrame() {
    if (!song || !PausePressed()) return;
    if (song->isDead) return;
    if (song->hud.PauseScreen && song->hud.PauseScreen->ActiveSelf()) {
        song->ContinueSong();
    } else {
        song->PauseSong();
    }
}

}  // namespace gameplay
