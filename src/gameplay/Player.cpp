#include "gameplay/Player.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "gameplay/NoteObject.h"
#include "gameplay/Song.h"
#include "platform/Engine.h"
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

// Whether a key or pad event is one of `lane`'s: a key bound to it in the run (none without a
// song), or one of its pad buttons.
bool IsLanes(const Song* song, std::size_t lane, const Input::ButtonEvent& event) {
    using Kind = Input::ButtonEvent::Kind;
    if (event.kind == Kind::KeyDown || event.kind == Kind::KeyUp)
        return song && song->settings.LaneKeys(lane).Has(event.keycode);
    const auto& buttons = kLanePadButtons[lane];
    return std::find(buttons.begin(), buttons.end(), event.padButton) != buttons.end();
}

}  // namespace

void Player::OnCreate() {
    if (!instance) instance = this;
}

void Player::OnFirstActive() {
    gameObject().engine().SetBetweenFramesInputSeconds(kBetweenFramesInputSeconds);
}

void Player::OnDisable() {
    // Between-frame reads cost a wake-up a millisecond: only a song needs them.
    if (platform::Engine* engine = platform::Engine::TryCurrent()) engine->SetBetweenFramesInputSeconds(0);
}

void Player::Queue(LanePress press) {
    if (press.lane < 0 || press.lane > 3) throw std::out_of_range("no lane " + std::to_string(press.lane));
    if (onScreenCount_ < onScreen_.size()) onScreen_[onScreenCount_++] = press;
}

void Player::Btn_Control_Down(int index, double timeSeconds) { Queue({index, true, timeSeconds}); }

void Player::Btn_Control_Up(int index, double timeSeconds) { Queue({index, false, timeSeconds}); }

bool Player::CanHitNote(float chartMs) {
    if (!note || !song) return false;
    noteDiff = note->strumTime - chartMs;
    return noteDiff >= -250.0f && noteDiff <= 200.0f && !note->dummyNote;
}

std::size_t Player::GatherPresses(double frameSeconds) {
    std::size_t count = 0;
    auto add = [&](LanePress press) {
        if (press.timeSeconds == kFrameTime) press.timeSeconds = frameSeconds;
        if (count < frame_.size()) frame_[count++] = press;
    };
    for (std::size_t i = 0; i < onScreenCount_; ++i) add(onScreen_[i]);
    onScreenCount_ = 0;
    for (const Input::ButtonEvent& event : Input::ButtonEvents()) {
        for (std::size_t lane = 0; lane < 4; ++lane) {
            if (IsLanes(song, lane, event)) add({static_cast<int>(lane), event.IsDown(), event.timeSeconds});
        }
    }
    std::stable_sort(frame_.begin(), frame_.begin() + static_cast<std::ptrdiff_t>(count),
                     [](const LanePress& a, const LanePress& b) { return a.timeSeconds < b.timeSeconds; });
    return count;
}

void Player::Judge(const LanePress& press) {
    const auto lane = static_cast<std::size_t>(press.lane);
    KeyPress[lane] = press.down;
    if (!press.down) {
        song->AnimateNote(press.lane, "Normal");
        return;
    }
    const auto& notes = playerNotes->at(lane);
    note = notes.empty() ? nullptr : notes.front();
    const float chartMs = song->ChartClockMsAt(press.timeSeconds);
    if (CanHitNote(chartMs)) {
        song->NoteHitAt(note, chartMs);
    } else {
        song->AnimateNote(press.lane, "Pressed");
        if (!song->settings.ghostTapping) song->NoteMissAt(note, chartMs, Song::MissCause::Press);
    }
}

void Player::OnFrame() {
    const double now = gameObject().engine().GetClock().NowSeconds();
    const std::size_t presses = GatherPresses(now);
    if (!GameReady || !song) {
        // Not playing (paused, or not started): a press is not kept for later, a release still
        // lets go of its lane.
        for (std::size_t i = 0; i < presses; ++i)
            if (!frame_[i].down) KeyPress[static_cast<std::size_t>(frame_[i].lane)] = false;
        return;
    }
    playerNotes = &song->player1NotesObjects;
    for (std::size_t i = 0; i < presses; ++i) Judge(frame_[i]);
    // Holds: a held lane takes its next hold piece once the chart reaches it.
    const float clockMs = song->ChartClockMs();
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& lane = playerNotes->at(i);
        note = lane.empty() ? nullptr : lane.front();
        if (KeyPress[i] && note && note->susNote && !note->dummyNote && note->strumTime <= clockMs) song->NoteHit(note);
    }
}

}  // namespace gameplay
