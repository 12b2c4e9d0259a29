/*
 * Lets the player rebind keys and choose an on-screen control mode. Picking a slot sets waiting_,
 * and from the next frame on pressed keys are offered to that slot until one is accepted or the
 * wait is cancelled. Labels and mode images hold no state of their own: Refresh redraws them from
 * the static settings and waiting_, so it has to follow a change to either.
 */
#include "menu/ControlsPanel.h"

#include <SDL_keycode.h>

#include "menu/AudioMisc.h"
#include "menu/MenuV2.h"
#include "menu/OptionsV2.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Input.h"
#include "platform/ui/Text.h"

namespace menu {
namespace {

void Play(AudioList sound) {
    if (AudioMisc* misc = AudioMisc::Instance.Get()) misc->PlayOneShot(sound);
}

constexpr const char* kIdle = "Pick a key to change it.";

}  // namespace

void ControlsPanel::OnEnable() {
    StopWaiting();
    Say(kIdle);
    Refresh();
}

void ControlsPanel::Refresh() {
    const auto rows = KeyBindingRows();
    for (std::size_t row = 0; row < kRows && row < rows.size(); ++row) {
        const KeyBinding keys = std::get<KeyBinding>(ReadStatic(*rows[row]));
        for (std::size_t slot = 0; slot < KeyBinding::kSlots; ++slot) {
            platform::Text* label = slotLabels[row][slot];
            if (!label) continue;
            const bool waiting = waiting_ && waiting_->setting == rows[row] && waiting_->slot == slot;
            const std::string name = platform::render::KeyName(keys.keycodes[slot]);
            // A slot whose keycode has no name shows a dash.
            label->text = waiting ? "<color=#ffd24d>press a key</color>" : name.empty() ? "-" : name;
        }
    }
    // The comparison serves as the index: sprite 1 for the mode in use, sprite 0 for the others.
    for (std::size_t mode = 0; mode < modeImages.size(); ++mode)
        if (modeImages[mode]) modeImages[mode]->sprite = modeSprites[static_cast<int>(mode) == OptionsV2::onScreenControls];
}

void ControlsPanel::Say(std::string text) {
    messageText_ = std::move(text);
    if (message) message->text = messageText_;
}

void ControlsPanel::StopWaiting() {
    waiting_.reset();
    if (captureOverlay && captureOverlay->ActiveSelf()) captureOverlay->SetActive(false);
}

void ControlsPanel::Btn_Slot(std::size_t row, std::size_t slot) {
    const auto rows = KeyBindingRows();
    if (row >= rows.size() || slot >= KeyBinding::kSlots) return;
    Play(AudioList::Click);
    waiting_ = KeySlot{rows[row], slot};
    // Kept so that OnFrame skips this frame: a key press that picked the slot would otherwise be
    // bound to it at once.
    pickedOnFrame_ = gameObject().engine().FrameCount();
    if (captureOverlay) captureOverlay->SetActive(true);
    // Escape can itself be bound to pause, so on that row it does not cancel and the hint names B
    // or a click.
    const bool pause = rows[row] == FindSetting("keysPause");
    Say("Press a key for " + DescribeSlot(*waiting_) + (pause ? " (B or a click to cancel)." : " (Escape to cancel)."));
    Refresh();
}

void ControlsPanel::Btn_CancelCapture() {
    if (!waiting_) return;
    Play(AudioList::CancelMenu);
    StopWaiting();
    Say(kIdle);
    Refresh();
}

void ControlsPanel::Btn_Mode(int mode) {
    if (mode < 0 || mode > 2) return;
    Play(AudioList::Click);
    StopWaiting();
    OptionsV2::onScreenControls = mode;
    Refresh();
}

void ControlsPanel::Btn_Reset() {
    Play(AudioList::Click);
    StopWaiting();
    ResetKeyBindings();
    Say("Every key is back to its default.");
    Refresh();
}

void ControlsPanel::Btn_Back() {
    StopWaiting();
    if (MenuV2* menu = MenuV2::Instance.Get()) menu->Btn_ControlsClose();
}

void ControlsPanel::TryBind(std::int32_t keycode) {
    // A copy, because StopWaiting empties waiting_ before the message names the slot. Callers must
    // make sure a slot is waiting.
    const KeySlot slot = *waiting_;
    if (auto bound = BindKey(slot, keycode); !bound) {
        // Still waiting: the player picks another key.
        Play(AudioList::CancelMenu);
        Say(bound.Error().message + ". Press another key.");
        return;
    }
    Play(AudioList::ConfirmMenu);
    StopWaiting();
    Say(DescribeSlot(slot) + " is now " + platform::render::KeyName(keycode) + ".");
    Refresh();
}

void ControlsPanel::OnFrame() {
    if (!waiting_ || gameObject().engine().FrameCount() == pickedOnFrame_) return;
    using platform::Input;
    if (Input::GetPadButtonDown(platform::render::PadButton::B)) {
        Btn_CancelCapture();
        return;
    }
    const bool pause = waiting_->setting == FindSetting("keysPause");
    // Several keys can go down in one frame. A refused one leaves the slot waiting and the next is
    // tried; after a success the loop must end, as TryBind reads waiting_ without a check.
    for (const std::int32_t keycode : Input::KeycodesDown()) {
        if (keycode == SDLK_ESCAPE && !pause) {
            Btn_CancelCapture();
            return;
        }
        TryBind(keycode);
        if (!waiting_) return;
    }
}

}  // namespace menu
