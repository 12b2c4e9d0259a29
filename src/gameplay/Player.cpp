#include "gameplay/Player.h"

#include "gameplay/NoteObject.h"
#include "gameplay/Song.h"
#include "menu/OptionsV2.h"
#include "platform/StaticReset.h"
#include "platform/ui/Input.h"

namespace gameplay {
namespace {

platform::StaticResetRegistration g_reset([] { Player::instance.Reset(); });

using platform::Input;
using PadButton = platform::render::PadButton;
// A pad plays with the d-pad or the face buttons in the same places: X, A, Y, B are the
// left, bottom, top and right buttons, as the d-pad's left, down, up and right.
constexpr std::array<std::array<PadButton, 2>, 4> kLanePadButtons{{
    {PadButton::DpadLeft, PadButton::X},
    {PadButton::DpadDown, PadButton::A},
    {PadButton::DpadUp, PadButton::Y},
    {PadButton::DpadRight, PadButton::B},
}};

// Whether a key bound to `lane`, or one of its pad buttons, went down (or up) this frame.
bool LaneWent(std::size_t lane, bool (*keyWent)(std::int32_t), bool (*padWent)(PadButton)) {
    for (const std::int32_t code : menu::OptionsV2::laneKeys[lane].keycodes)
        if (keyWent(code)) return true;
    for (const PadButton button : kLanePadButtons[lane])
        if (padWent(button)) return true;
    return false;
}

}  // namespace

void Player::OnCreate() {
    if (!instance) instance = this;
}

void Player::OnFirstActive() { ghostTapping = menu::OptionsV2::GhostTapping(); }

void Player::Btn_Control_Down(int index) {
    KeyDown.at(static_cast<std::size_t>(index)) = true;
    KeyPress.at(static_cast<std::size_t>(index)) = true;
}

void Player::Btn_Control_Up(int index) {
    KeyUp.at(static_cast<std::size_t>(index)) = true;
    KeyPress.at(static_cast<std::size_t>(index)) = false;
}

bool Player::CanHitNote() {
    if (!note || !song) return false;
    noteDiff = note->strumTime - song->ChartClockMs();
    return noteDiff >= -250.0f && noteDiff <= 200.0f && !note->dummyNote;
}

void Player::OnFrame() {
    if (!GameReady || !song) return;
    playerNotes = &song->player1NotesObjects;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& lane = playerNotes->at(i);
        note = lane.empty() ? nullptr : lane.front();
        if (KeyPress[i] && note && note->susNote && !note->dummyNote &&
            note->strumTime <= song->ChartClockMs()) {
            song->NoteHit(note);
        }
        if (KeyDown[i]) {
            KeyDown[i] = false;
            if (CanHitNote()) {
                song->NoteHit(note);
            } else {
                song->AnimateNote(static_cast<int>(i), "Pressed");
                if (!ghostTapping) song->NoteMiss(note, Song::MissCause::Press);
            }
        }
        if (KeyUp[i]) {
            KeyUp[i] = false;
            song->AnimateNote(static_cast<int>(i), "Normal");
        }
    }
    for (std::size_t i = 0; i < 4; ++i) {
        if (LaneWent(i, Input::GetKeycodeDown, Input::GetPadButtonDown)) Btn_Control_Down(static_cast<int>(i));
    }
    for (std::size_t i = 0; i < 4; ++i) {
        if (LaneWent(i, Input::GetKeycodeUp, Input::GetPadButtonUp)) Btn_Control_Up(static_cast<int>(i));
    }
}

}  // namespace gameplay

