#pragma once

#include <optional>
#include <string>

#include "menu/OffsetCalibration.h"
#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/Stopwatch.h"
#include "platform/audio/AudioClip.h"

namespace platform {
class AudioSource;
class Button;
class Image;
class Text;
}  // namespace platform

namespace menu {

// The audio offset's calibration screen: a steady click from the mixer, four to count in and
// then kBeat.beats to tap along to (a lane key, Space, or a press on the tap pad). The taps are
// read on a clock started with the clicks, the clock a song judges on, each at the time it
// arrived, so the median error is the offset to play with. Confirm applies and stores it; Back
// leaves the setting as it was. A marker flashes on each click, drawn with the visual offset:
// once it is seen as the click is heard, the visual offset suits the display.
class CalibrationPanel : public platform::Component {
public:
    CalibrationPanel() = default;
    CalibrationPanel(const CalibrationPanel&) = delete;

    static constexpr int kCountIn = 4;
    static constexpr double kBeatMs = 750;  // 80 per minute: any offset in range is within half a beat
    static constexpr CalibrationBeat kBeat{kCountIn * kBeatMs, kBeatMs, 24};
    static constexpr double kFlashMs = 120;  // how long the beat marker stays lit

    // Authored.
    platform::AudioSource* beatSource = nullptr;
    platform::Text* progressText = nullptr;
    platform::Text* resultText = nullptr;
    platform::Image* progressFill = nullptr;
    platform::Button* startButton = nullptr;
    platform::Text* startLabel = nullptr;
    platform::Button* confirmButton = nullptr;
    platform::Image* beatMarker = nullptr;  // lit on each click, dim between
    platform::Text* visualOffsetText = nullptr;

    void Btn_Start();
    // Applies and stores the suggestion, then back to the options.
    void Btn_Confirm();
    void Btn_Back();
    // The visual offset, stepped here against the marker as on the options panel (kept with
    // the other settings when the options close).
    void StepVisualOffset(int stepMs);
    // One tap at `timeSeconds` on the engine clock (the event's time; negative: now), on the
    // clock of the clicks; ignored while no run is on.
    void Tap(double timeSeconds = -1.0);

    bool Running() const { return running_; }
    const OffsetCalibration& Calibration() const { return calibration_; }
    // The clicks and the gaps between them, made once.
    const platform::audio::AudioClip& Clicks();
    double ClockMs() const { return clock_.ElapsedSeconds() * 1000.0; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;
    void OnPause() override;

private:
    platform::Routine Run();
    void Stop();
    void ShowIdle(const std::string& message);
    void ShowProgress();
    void ShowResult();
    void ShowBeatMarker();

    OffsetCalibration calibration_{kBeat};
    std::shared_ptr<const platform::audio::AudioClip> clicks_;
    platform::Stopwatch clock_;
    platform::RoutineId run_ = 0;
    bool running_ = false;
    std::optional<double> lastTapMs_;  // keys pressed together are one tap
    std::optional<int> suggestion_;
    int shownBeat_ = -1000;
    std::size_t shownTaps_ = 0;
};

}  // namespace menu
