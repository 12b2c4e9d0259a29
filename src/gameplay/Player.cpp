#include "gameplay/Player.h"

#include "gameplay/NoteObject.h"
#include "gameplay/Song.h"
#include "menu/OptionsV2.h"
#include "platform/StaticReset.h"
#include "platform/ui/Input.h"

namespace gameplay {
namespace {

platform::StaticResetRegistration g_reset([] { Player::instance.Reset(); });

using Key = platform::render::Key;
constexpr std::array<std::array<Key, 2>, 4> kLaneKeys{{
    {Key::A, Key::Left},
    {Key::S, Key::Down},
    {Key::W, Key::Up},
    {Key::D, Key::Right},
}};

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
                if (!ghostTapping) song->NoteMiss(note);
            }
        }
        if (KeyUp[i]) {
            KeyUp[i] = false;
            song->AnimateNote(static_cast<int>(i), "Normal");
        }
    }
    for (std::size_t i = 0; i < 4; ++i) {
        if (platform::Input::GetKeyDown(kLaneKeys[i][0]) || platform::Input::GetKeyDown(kLaneKeys[i][1]))
            Btn_Control_Down(static_cast<int>(i));
    }
    for (std::size_t i = 0; i < 4; ++i) {
        if (platform::Input::GetKeyUp(kLaneKeys[i][0]) || platform::Input::GetKeyUp(kLaneKeys[i][1]))
            Btn_Control_Up(static_cast<int>(i));
    }
}

}  // namespace gameplay

