/*
 * Leaves the title card for the menu scene when a timer runs out or a key is pressed; both ways
 * end in Btn_Continue, which lets one load through.
 */
#include "menu/TitleCard.h"

#include "content/LoadingTransition.h"
#include "platform/GameObject.h"
#include "platform/ui/Input.h"

namespace menu {

void TitleCard::OnFirstActive() {
    if (auto* transition = content::LoadingTransition::instance.Get()) transition->Hide();
    StartRoutine(Hold(), "TitleCard.Hold");
}

void TitleCard::OnFrame() {
    using platform::Input;
    if (Input::GetKeyDown(Input::Key::Enter) || Input::GetKeyDown(Input::Key::Space) ||
        Input::GetKeyDown(Input::Key::Escape))
        Btn_Continue();
}

platform::Routine TitleCard::Hold() {
    co_await platform::WaitSeconds(holdSeconds);
    Btn_Continue();
}

void TitleCard::Btn_Continue() {
    if (leaving_) return;
    // Set before the load starts, so a timer that runs out afterwards does nothing.
    leaving_ = true;
    content::LoadingTransition::LoadScene(gameObject().engine(), content::SceneId::Menu, content::HeldSong::Release);
}

}  // namespace menu
