/*
 * Turns the song's lane buttons or hitboxes on and off from the run's settings and the touches
 * seen so far, rechecking every frame once the song is set up.
 */
#include "gameplay/OnScreenControls.h"

#include "gameplay/Song.h"
#include "platform/GameObject.h"
#include "platform/ui/Input.h"

namespace gameplay {
namespace {

// Changes the object only when needed, as Apply runs each frame.
void SetActive(platform::GameObject* object, bool active) {
    if (object && object->ActiveSelf() != active) object->SetActive(active);
}

}  // namespace

bool OnScreenControls::Shown(const Song& song) {
    switch (song.settings.OnScreenControlsMode()) {
        case menu::OnScreenControls::On: return true;
        case menu::OnScreenControls::Off: return false;
        case menu::OnScreenControls::Auto: break;
    }
    return platform::Input::TouchSeen();
}

void OnScreenControls::Apply(Song& song) {
    const bool shown = Shown(song);
    const bool hitbox = song.settings.hitbox;
    // The two conditions exclude each other, so at most one container is asked to be active, and
    // neither when the controls are hidden.
    SetActive(song.controls.UI_Control_Button.Get(), shown && !hitbox);
    SetActive(song.controls.UI_Control_Hitbox.Get(), shown && hitbox);
}

void OnScreenControls::OnFrame() {
    if (song && song->songSetupDone) Apply(*song);
}

}  // namespace gameplay
