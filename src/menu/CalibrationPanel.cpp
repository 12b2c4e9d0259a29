/*
 * Measures the player's audio offset from taps along to a click track. Start begins a routine that
 * plays the clip and restarts a stopwatch with it; while it runs, each frame feeds key and pad
 * events to Tap, which turns them into times on that stopwatch, and redraws the count and the
 * marker. When the time is up the collected taps give a result, and a suggestion in it enables
 * Confirm, which stores it. Stop is the common way back to rest for opening, closing, pausing and
 * restarting.
 */
#include "menu/CalibrationPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "menu/ClickTrack.h"
#include "menu/MenuV2.h"
#include "menu/OptionsV2.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"
#include "platform/ui/Input.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace menu {
namespace {

using PadButton = platform::render::PadButton;
// A pad's A and B confirm and go back in the menus, so they are not taps here.
constexpr PadButton kTapPadButtons[] = {PadButton::DpadLeft, PadButton::DpadDown, PadButton::DpadUp,
                                        PadButton::DpadRight, PadButton::X, PadButton::Y};

// The player's lane keys (as bound), Space, or a pad's lane buttons.
bool IsTap(const platform::Input::ButtonEvent& event) {
    using Kind = platform::Input::ButtonEvent::Kind;
    if (event.kind == Kind::PadDown)
        return std::find(std::begin(kTapPadButtons), std::end(kTapPadButtons), event.padButton) != std::end(kTapPadButtons);
    if (event.kind != Kind::KeyDown) return false;
    if (event.keycode == platform::render::KeycodeFromKey(platform::render::Key::Space)) return true;
    for (const KeyBinding& lane : OptionsV2::laneKeys)
        if (lane.Has(event.keycode)) return true;
    return false;
}

// Keys pressed together are one tap: a second within this long of the first is the same one.
constexpr double kChordMs = 50;

// (4 + 24 + 1) beats of 750 ms make 21.75 s. The last click starts at 20.25 s, so a late tap on it
// still falls within the run.
constexpr double kRunSeconds = (CalibrationPanel::kCountIn + CalibrationPanel::kBeat.beats + 1) * CalibrationPanel::kBeatMs / 1000.0;

}  // namespace

const platform::audio::AudioClip& CalibrationPanel::Clicks() {
    if (!clicks_) clicks_ = MakeClickTrack(kCountIn, kBeat.beats, kBeatMs);
    return *clicks_;
}

void CalibrationPanel::OnEnable() {
    if (visualOffsetText) visualOffsetText->text = AudioOffsetText(OptionsV2::visualOffsetMs);
    Stop();
    calibration_.Clear();
    suggestion_.reset();
    ShowIdle("Press Start. After four high clicks, tap along with the low ones:\n"
             "a lane key, Space, or the pad.");
}

void CalibrationPanel::OnDisable() { Stop(); }

void CalibrationPanel::OnPause() {
    // Taps timed across a pause would measure the pause.
    if (!running_) return;
    Stop();
    calibration_.Clear();
    ShowIdle("The run was interrupted. Press Start to try again.");
}

void CalibrationPanel::Btn_Start() {
    if (running_) return;
    // After a run that ended by itself, run_ still holds its id; Stop clears that and sets the
    // clock back to zero.
    Stop();
    run_ = StartRoutine(Run(), "offset calibration");
}

platform::Routine CalibrationPanel::Run() {
    calibration_.Clear();
    suggestion_.reset();
    running_ = true;
    if (startButton) startButton->interactable = false;
    if (confirmButton) confirmButton->interactable = false;
    if (resultText) resultText->text.clear();
    // Fills clicks_, which is null before the first run and is handed to the source below.
    // Building the clip here keeps that work out of the gap between Play and the clock's restart.
    Clicks();
    if (beatSource) {
        beatSource->clip = clicks_;
        beatSource->loop = false;
        beatSource->volume = OptionsV2::miscVolume;
        beatSource->Play();
    }
    // Started with the sound, as a song's clock is with its music.
    clock_.Restart();
    // No beat of a run has this number, so the next ShowProgress does not skip its text as
    // unchanged.
    shownBeat_ = -1000;
    ShowProgress();
    co_await platform::WaitSeconds(kRunSeconds);
    // Cleared before ShowBeatMarker, which then draws the marker dim.
    running_ = false;
    lastTapMs_.reset();
    clock_.Stop();
    ShowBeatMarker();
    ShowResult();
}

// Can be called with no run on. It leaves the taps and the suggestion alone, so callers that want
// them gone clear them themselves.
void CalibrationPanel::Stop() {
    if (run_) StopRoutine(run_);
    run_ = 0;
    running_ = false;
    lastTapMs_.reset();
    clock_.Reset();
    ShowBeatMarker();
    if (beatSource) beatSource->Stop();
    if (startButton) startButton->interactable = true;
}

void CalibrationPanel::Tap(double timeSeconds) {
    if (!running_) return;
    // Timed when it arrived, as a song judges a press, so the suggestion centres the judging.
    const double at = timeSeconds < 0 ? ClockMs() : clock_.ElapsedSecondsAt(timeSeconds) * 1000.0;
    // Measured from the last counted tap; a dropped one does not move it. Presses at 3000, 3030
    // and 3060 ms give two taps, at 3000 and 3060. An event timed before the last tap is still
    // counted.
    if (lastTapMs_ && at - *lastTapMs_ < kChordMs && at >= *lastTapMs_) return;
    lastTapMs_ = at;
    calibration_.AddTap(at);
}

void CalibrationPanel::OnFrame() {
    if (!running_) return;
    for (const platform::Input::ButtonEvent& event : platform::Input::ButtonEvents())
        if (IsTap(event)) Tap(event.timeSeconds);
    ShowProgress();
    ShowBeatMarker();
}

void CalibrationPanel::ShowBeatMarker() {
    if (!beatMarker) return;
    // Drawn ahead by the visual offset and late by the audio offset, so with both set right the
    // flash is seen as the click is heard.
    const double seenMs = ClockMs() + OptionsV2::visualOffsetMs - OptionsV2::audioOffsetMs;
    // Rounding down keeps this from going negative even when seenMs is. At 3060 ms it is 60, half
    // of kFlashMs, so the fade is 0.5 and the alpha 0.575.
    const double sinceBeat = seenMs - std::floor(seenMs / kBeatMs) * kBeatMs;
    // The upper limit, 28 beats or 21000 ms, keeps the marker dark in the silent beat after the
    // last click.
    const bool lit = running_ && seenMs >= 0 && seenMs < (kCountIn + kBeat.beats) * kBeatMs && sinceBeat < kFlashMs;
    const float fade = lit ? static_cast<float>(1.0 - sinceBeat / kFlashMs) : 0.0f;
    platform::Color color = beatMarker->GetColor();
    color.a = 0.15f + 0.85f * fade;
    beatMarker->SetColor(color);
}

void CalibrationPanel::ShowIdle(const std::string& message) {
    if (progressText) progressText->text = message;
    if (progressFill) progressFill->fillAmount = 0;
    if (startLabel) startLabel->text = "Start";
    if (confirmButton) confirmButton->interactable = false;
    if (resultText) resultText->text.clear();
}

void CalibrationPanel::ShowProgress() {
    // Half a beat is added below before truncating, so the number changes midway between two
    // clicks: at 2700 ms, 3075 / 750 gives 4, less the count-in 0, shown as "Beat 1 of 24" ahead
    // of the low click at 3000 ms.
    const double now = ClockMs();
    // The click under way: negative during the count-in.
    const int beat = static_cast<int>((now + kBeatMs / 2) / kBeatMs) - kCountIn;
    if (progressFill) progressFill->fillAmount = static_cast<float>(std::clamp(now / (kRunSeconds * 1000.0), 0.0, 1.0));
    // The bar moves each frame, but the text is rebuilt only for a new beat or tap.
    if (beat == shownBeat_ && calibration_.TapCount() == shownTaps_) return;
    shownBeat_ = beat;
    shownTaps_ = calibration_.TapCount();
    if (!progressText) return;
    char line[128];
    if (beat < 0) {
        std::snprintf(line, sizeof line, "Listen... %d", -beat);
    } else {
        // The run lasts a beat longer than the clicks, and there beat + 1 reaches 25; the cap
        // keeps it at 24.
        std::snprintf(line, sizeof line, "Beat %d of %d    %zu %s", std::min(beat + 1, kBeat.beats), kBeat.beats,
                      shownTaps_, shownTaps_ == 1 ? "tap" : "taps");
    }
    progressText->text = line;
}

void CalibrationPanel::ShowResult() {
    const CalibrationResult result = calibration_.Result();
    suggestion_ = result.suggestedOffsetMs;
    if (startLabel) startLabel->text = "Again";
    if (startButton) startButton->interactable = true;
    if (confirmButton) confirmButton->interactable = suggestion_.has_value();
    if (progressFill) progressFill->fillAmount = 1;
    char line[256];
    if (progressText) {
        std::snprintf(line, sizeof line, "%zu of %zu taps on the beat", result.used, result.taps);
        progressText->text = line;
    }
    if (!resultText) return;
    if (suggestion_) {
        std::snprintf(line, sizeof line, "Suggested offset: %s\nSpread: \u00b1%.0f ms    now: %s", AudioOffsetText(*suggestion_).c_str(),
                      result.spreadMs, AudioOffsetText(OptionsV2::audioOffsetMs).c_str());
    } else {
        std::snprintf(line, sizeof line, "Too few taps on the beat: %zu of the %zu needed.\nPress Again and tap along.",
                      result.used, result.needed);
    }
    resultText->text = line;
}

void CalibrationPanel::Btn_Confirm() {
    if (running_ || !suggestion_) return;
    OptionsV2::audioOffsetMs = *suggestion_;
    OptionsV2::SaveCurrentOptions();
    if (OptionsV2* options = OptionsV2::instance.Get()) options->ShowAudioOffset();
    if (MenuV2* menu = MenuV2::Instance.Get()) menu->Btn_CalibrationClose();
}

void CalibrationPanel::StepVisualOffset(int stepMs) {
    // With no options panel alive, the setting is clamped and written here instead. The label is
    // read back afterwards, so it shows the value as stored, not as asked for.
    if (OptionsV2* options = OptionsV2::instance.Get()) {
        options->StepVisualOffset(stepMs);
    } else if (const SettingDescriptor* setting = FindSetting("visualOffset")) {
        WriteStatic(*setting, ClampSetting(*setting, SettingValue{OptionsV2::visualOffsetMs + stepMs}));
    }
    if (visualOffsetText) visualOffsetText->text = AudioOffsetText(OptionsV2::visualOffsetMs);
}

void CalibrationPanel::Btn_Back() {
    if (MenuV2* menu = MenuV2::Instance.Get()) menu->Btn_CalibrationClose();
}

}  // namespace menu
