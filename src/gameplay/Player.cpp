#include "gameplay/Player.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "gameplay/CameraMovement.h"
#include "gameplay/NoteObject.h"
#include "gameplay/Song.h"
#include "platform/Engine.h"
#include "platform/StaticReset.h"
#include "platform/audio/AudioSource.h"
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

float ChartMsOf(std::int64_t chartUs) { return static_cast<float>(static_cast<double>(chartUs) / 1000.0); }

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

void Player::PlayBack(const std::vector<ReplayPress>* presses) {
    playback_ = presses;
    playbackNext_ = 0;
}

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
    if (playback_) {
        // The recorded presses the chart clock has reached; the lanes' own input plays no part.
        onScreenCount_ = 0;
        const float clockMs = song ? song->ChartClockMsAt(frameSeconds) : 0.0f;
        while (playbackNext_ < playback_->size() && count < frame_.size()) {
            const ReplayPress& press = (*playback_)[playbackNext_];
            if (ChartMsOf(press.chartTimeUs + press.settleLeadUs) > clockMs) break;
            add({press.lane, press.down, frameSeconds, press.chartTimeUs, press.settleLeadUs});
            ++playbackNext_;
        }
        return count;
    }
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

std::int64_t Player::JudgedChartUs(double timeSeconds) const {
    return std::llround((song->stopwatch.MsAt(timeSeconds) - song->settings.audioOffsetMs * song->MusicRate()) * 1000.0);
}

std::int64_t Player::SettleLeadUs(std::int64_t chartUs) const {
    // A press read a frame late (it came in after the last frame took its clock) meets a chart
    // settled past its own time; the replay settles as far before judging it.
    std::int64_t settledUs = chartUs;
    if (std::isfinite(settledMs_) && ChartMsOf(chartUs) < settledMs_) {
        settledUs = std::llround(static_cast<double>(settledMs_) * 1000.0);
        while (ChartMsOf(settledUs) < settledMs_) ++settledUs;
        while (settledUs > chartUs && ChartMsOf(settledUs - 1) >= settledMs_) --settledUs;
    }
    // Presses keep their order in the replay even where the float clock cannot tell them apart.
    return std::max(settledUs, lastSettledUs_) - chartUs;
}

void Player::Record(std::int64_t chartTimeUs, std::int64_t settleLeadUs, int lane, bool down) {
    if (recordingOverflowed_) return;
    if (recorded_.size() >= kMaxReplayPresses) {
        // Far more than any song takes: no replay rather than one that stops half way.
        recordingOverflowed_ = true;
        recorded_.clear();
        recorded_.shrink_to_fit();
        return;
    }
    recorded_.push_back({chartTimeUs, static_cast<std::uint8_t>(lane), down, settleLeadUs});
    lastSettledUs_ = chartTimeUs + settleLeadUs;
}

void Player::SettleTo(float chartMs) {
    settledMs_ = std::max(settledMs_, chartMs);
    // The notes miss themselves once a frame while the music plays; before a press, and before
    // they look, the chart is played through to `chartMs` in the order things fell due: a held
    // lane takes a hold piece at the piece's time (once nothing is in front of it), a note is
    // missed once its window has closed.
    const bool misses = song->audio.musicSources && song->audio.musicSources->IsPlaying() && !song->settings.botPlay;
    float now = -std::numeric_limits<float>::infinity();
    for (;;) {
        NoteObject* piece = nullptr;
        float pieceAt = std::numeric_limits<float>::infinity();
        for (std::size_t lane = 0; lane < 4; ++lane) {
            const auto& notes = playerNotes->at(lane);
            if (!KeyPress[lane] || notes.empty()) continue;
            NoteObject* front = notes.front();
            if (!front->susNote || front->dummyNote || front->strumTime > chartMs) continue;
            if (const float at = std::max(front->strumTime, now); at < pieceAt) {
                piece = front;
                pieceAt = at;
            }
        }
        NoteObject* gone = nullptr;
        float goneAt = std::numeric_limits<float>::infinity();
        for (std::size_t lane = 0; misses && lane < 4; ++lane) {
            for (NoteObject* note : playerNotes->at(lane)) {
                if (note->dummyNote || !note->mustHit || !(note->strumTime - chartMs < -250.0f)) continue;
                if (const float at = std::max(note->strumTime + 250.0f, now); at < goneAt) {
                    gone = note;
                    goneAt = at;
                }
            }
        }
        if (piece && pieceAt <= goneAt) {
            now = pieceAt;
            song->NoteHitAt(piece, chartMs);
        } else if (gone) {
            now = goneAt;
            song->NoteMissAt(gone, chartMs);
            if (CameraMovement* camera = CameraMovement::instance.Get()) camera->focusOnPlayerOne = gone->layer == 1;
            song->RemoveAndRelease(*gone);
        } else {
            return;
        }
    }
}

void Player::Judge(const LanePress& press) {
    const auto lane = static_cast<std::size_t>(press.lane);
    const bool replayed = press.chartTimeUs != kNoChartTime;
    const std::int64_t chartUs = replayed ? press.chartTimeUs : JudgedChartUs(press.timeSeconds);
    const std::int64_t leadUs = replayed ? press.settleLeadUs : SettleLeadUs(chartUs);
    const float chartMs = ChartMsOf(chartUs);
    SettleTo(replayed ? ChartMsOf(chartUs + leadUs) : chartMs);
    Record(chartUs, leadUs, press.lane, press.down);
    KeyPress[lane] = press.down;
    if (!press.down) {
        song->AnimateNote(press.lane, "Normal");
        return;
    }
    const auto& notes = playerNotes->at(lane);
    note = notes.empty() ? nullptr : notes.front();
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
        // The release is kept where the chart has been settled to, so a replay lets go there too.
        for (std::size_t i = 0; i < presses; ++i) {
            const LanePress& press = frame_[i];
            if (press.down) continue;
            KeyPress[static_cast<std::size_t>(press.lane)] = false;
            if (!song || playback_) continue;
            const std::int64_t chartUs = JudgedChartUs(press.timeSeconds);
            Record(chartUs, SettleLeadUs(chartUs), press.lane, false);
        }
        return;
    }
    playerNotes = &song->player1NotesObjects;
    for (std::size_t i = 0; i < presses; ++i) Judge(frame_[i]);
    // Held lanes take the hold pieces the chart has reached, and what has gone by is missed.
    SettleTo(song->ChartClockMs());
}

}  // namespace gameplay
