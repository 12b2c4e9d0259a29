// The offset calibration screen on the demo content: reached from the options, its clicks on
// the mixer, taps by key and by the pad, Confirm storing the suggestion and Back leaving the
// setting alone; and the options panel's own steps of the offset.
#include <gtest/gtest.h>

#include "menu/CalibrationPanel.h"
#include "menu/ClickTrack.h"
#include "menu/MenuFixture.h"
#include "menu/OptionsV2.h"
#include "platform/Prefs.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"

namespace {

using menu::CalibrationPanel;
using menu::OptionsV2;
using menu_test::MenuFixture;

class CalibrationScreen : public MenuFixture {
protected:
    void Rest() { ASSERT_TRUE(game_.RunUntil([this] { return !Menu()->PanelsMoving(); }, 300)); }
    void OpenCalibration() {
        ASSERT_TRUE(Press("Options"));
        Rest();
        ASSERT_TRUE(Press("Calibrate Offset"));
        Rest();
        ASSERT_TRUE(Menu()->options.Calibration->ActiveSelf());
        ASSERT_FALSE(Menu()->options.Options->ActiveSelf());
    }
    CalibrationPanel& Panel() { return *Menu()->options.Calibration->GetComponent<CalibrationPanel>(); }
    // Steps until the calibration clock reads `ms` (the beats fall on frames at 60 fps).
    void RunUntilClock(double ms) {
        ASSERT_TRUE(game_.RunUntil([&] { return Panel().ClockMs() >= ms - 0.01; }, 5000)) << ms;
        ASSERT_NEAR(Panel().ClockMs(), ms, 0.01);
    }
    double BeatMs(int k) const { return CalibrationPanel::kBeat.firstBeatMs + k * CalibrationPanel::kBeat.beatMs; }
    void PadTap() { Find<platform::PointerEvents>("Tap Pad").OnPointerDown({}); }
    // A key or a pad button is timed when it arrived, as a song judges it: here it arrives at
    // `ms` and is read in the frame after.
    void TapTimedAt(double ms, platform::render::InputEvent down, platform::render::InputEvent up) {
        RunUntilClock(ms);
        down.timeSeconds = game_.engine().GetClock().NowSeconds();
        media_->PushEvent(down);
        Step();
        media_->PushEvent(up);
        Step();
    }
    void RunUntilFinished() { ASSERT_TRUE(game_.RunUntil([&] { return !Panel().Running(); }, 3000)); }
};

TEST_F(CalibrationScreen, TapsFiftyMsLateSuggestFiftyAndConfirmStoresIt) {
    OpenMenu();
    OpenCalibration();
    platform::AudioSource& music = *Menu()->mainMenu.musicSource;
    EXPECT_TRUE(music.IsPaused()) << "only the clicks are heard";
    EXPECT_FALSE(Press("Calibration Confirm")) << "nothing to confirm before a run";

    ASSERT_TRUE(Press("Calibration Start"));
    ASSERT_TRUE(Panel().Running());
    ASSERT_NE(Panel().beatSource, nullptr);
    EXPECT_TRUE(Panel().beatSource->IsPlaying());
    EXPECT_EQ(Panel().beatSource->clip.get(), &Panel().Clicks()) << "the mixer plays the click track";
    EXPECT_FALSE(Press("Calibration Start")) << "no second start during a run";

    // Taps by the pad on screen, Space, the lane keys as bound (the left lane's first key
    // moved to J) and a gamepad's lane buttons.
    OptionsV2::laneKeys[0].keycodes[0] = platform::render::KeycodeFromName("J");
    ASSERT_NE(OptionsV2::laneKeys[0].keycodes[0], 0);
    using platform::render::InputEventType;
    using platform::render::Key;
    auto key = [](InputEventType type, Key k, std::int32_t code = 0) { return platform::render::KeyEvent(type, k, code); };
    auto pad = [](InputEventType type, platform::render::PadButton b) { return platform::render::PadEvent(type, b); };
    for (int k = 0; k < CalibrationPanel::kBeat.beats; ++k) {
        const double at = BeatMs(k) + 50;
        switch (k % 4) {
            case 0:
                RunUntilClock(at);
                PadTap();
                break;
            case 1: TapTimedAt(at, key(InputEventType::KeyDown, Key::Space), key(InputEventType::KeyUp, Key::Space)); break;
            case 2: {
                const std::int32_t code = k % 8 == 2 ? OptionsV2::laneKeys[0].keycodes[0] : OptionsV2::laneKeys[3].keycodes[1];
                TapTimedAt(at, key(InputEventType::KeyDown, Key::Other, code), key(InputEventType::KeyUp, Key::Other, code));
                break;
            }
            default:
                TapTimedAt(at, pad(InputEventType::PadButtonDown, platform::render::PadButton::X),
                           pad(InputEventType::PadButtonUp, platform::render::PadButton::X));
        }
    }
    EXPECT_EQ(Panel().Calibration().TapCount(), static_cast<std::size_t>(CalibrationPanel::kBeat.beats));
    EXPECT_EQ(TextOf("Calibration Progress"), "Beat 24 of 24    24 taps");
    RunUntilFinished();
    EXPECT_EQ(TextOf("Calibration Result"), "Suggested offset: +50 ms\nSpread: \u00b10 ms    now: 0 ms");
    EXPECT_EQ(TextOf("Calibration Start"), "Again");
    EXPECT_EQ(OptionsV2::audioOffsetMs, 0) << "nothing changes before Confirm";

    ASSERT_TRUE(Press("Calibration Confirm"));
    EXPECT_EQ(OptionsV2::audioOffsetMs, 50);
    EXPECT_NE(platform::Prefs::Shared().GetString("optionsdata").find("\"audioOffset\":50"), std::string::npos)
        << "stored at once";
    Rest();
    EXPECT_TRUE(Menu()->options.Options->ActiveSelf()) << "back on the options";
    EXPECT_FALSE(Menu()->options.Calibration->ActiveSelf());
    EXPECT_EQ(TextOf("Audio Offset Value"), "+50 ms");
    EXPECT_FALSE(music.IsPaused());
}

TEST_F(CalibrationScreen, TooFewTapsOrBackLeaveTheOffsetAlone) {
    platform::Prefs::Shared().SetString("optionsdata", "{\"audioOffset\":-20}");
    OpenMenu();
    OpenCalibration();
    ASSERT_TRUE(Press("Calibration Start"));
    for (int k = 0; k < 5; ++k) {
        RunUntilClock(BeatMs(k) + 50);
        PadTap();
    }
    RunUntilFinished();
    EXPECT_EQ(TextOf("Calibration Result"), "Too few taps on the beat: 5 of the 12 needed.\nPress Again and tap along.");
    EXPECT_FALSE(Press("Calibration Confirm"));

    // A second run, left by Back half-way: nothing is kept, the clicks stop.
    ASSERT_TRUE(Press("Calibration Start"));
    for (int k = 0; k < 14; ++k) {
        RunUntilClock(BeatMs(k) + 50);
        PadTap();
    }
    platform::AudioSource* clicks = Panel().beatSource;
    ASSERT_TRUE(Press("Calibration Back"));
    Rest();
    EXPECT_FALSE(clicks->IsPlaying());
    EXPECT_FALSE(Menu()->options.Calibration->ActiveSelf());
    EXPECT_TRUE(Menu()->options.Options->ActiveSelf());
    EXPECT_EQ(OptionsV2::audioOffsetMs, -20);
    EXPECT_EQ(TextOf("Audio Offset Value"), "-20 ms");

    // Opened again, the screen starts afresh.
    ASSERT_TRUE(Press("Calibrate Offset"));
    Rest();
    EXPECT_FALSE(Panel().Running());
    EXPECT_EQ(Panel().Calibration().TapCount(), 0u);
    EXPECT_EQ(TextOf("Calibration Start"), "Start");
}

TEST_F(CalibrationScreen, TheOptionsStepTheOffsetByFiveWithinItsRange) {
    platform::Prefs::Shared().SetString("optionsdata", "{\"audioOffset\":290}");
    OpenMenu();
    ASSERT_TRUE(Press("Options"));
    Rest();
    EXPECT_EQ(TextOf("Audio Offset Value"), "+290 ms");
    ASSERT_TRUE(Press("Audio Offset Up"));
    ASSERT_TRUE(Press("Audio Offset Up"));
    ASSERT_TRUE(Press("Audio Offset Up"));
    EXPECT_EQ(OptionsV2::audioOffsetMs, 300);
    EXPECT_EQ(TextOf("Audio Offset Value"), "+300 ms");
    for (int i = 0; i < 61; ++i) ASSERT_TRUE(Press("Audio Offset Down"));
    EXPECT_EQ(OptionsV2::audioOffsetMs, -5);
    EXPECT_EQ(TextOf("Audio Offset Value"), "-5 ms");
    ASSERT_TRUE(Press("Options Back"));
    Rest();
    EXPECT_NE(platform::Prefs::Shared().GetString("optionsdata").find("\"audioOffset\":-5"), std::string::npos);
}

// The marker lights on each click and fades before the next; with a visual offset it lights
// that much ahead, with an audio offset that much behind (the click is heard late). Its row
// and the options' new rows step the visual offset, the frame rate and vsync.
TEST_F(CalibrationScreen, TheBeatMarkerFlashesOnTheClicksAsSeen) {
    OpenMenu();
    OpenCalibration();
    platform::Image& marker = *Panel().beatMarker;
    EXPECT_LT(marker.GetColor().a, 0.2f) << "dim before a run";
    ASSERT_TRUE(Press("Calibration Start"));
    struct Case {
        int visualMs, audioMs;
        double atMs;  // on the clicks' clock
        bool lit;
    };
    const Case cases[] = {
        {0, 0, 100, true},        {0, 0, 400, false},    {0, 0, 750, true},
        {100, 0, 1400, true},     {100, 0, 1500, true},  {0, 50, 2250, false}, {0, 50, 2300, true},
        {0, 0, 3000 + 23 * 750.0 + 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.atMs));
        OptionsV2::visualOffsetMs = c.visualMs;
        OptionsV2::audioOffsetMs = c.audioMs;
        RunUntilClock(c.atMs);
        EXPECT_EQ(marker.GetColor().a > 0.2f, c.lit) << marker.GetColor().a;
    }
    OptionsV2::visualOffsetMs = 0;
    OptionsV2::audioOffsetMs = 0;
    ASSERT_TRUE(Press("Calibration Visual Offset Up"));
    EXPECT_EQ(OptionsV2::visualOffsetMs, 5);
    EXPECT_EQ(TextOf("Calibration Visual Offset Value"), "+5 ms");
    ASSERT_TRUE(Press("Calibration Back"));
    Rest();
    EXPECT_EQ(TextOf("Visual Offset Value"), "+5 ms");
    ASSERT_TRUE(Press("Visual Offset Down"));
    ASSERT_TRUE(Press("Visual Offset Down"));
    EXPECT_EQ(OptionsV2::visualOffsetMs, -5);
    EXPECT_EQ(TextOf("Frame Rate Value"), "Display 60 Hz") << "no display to read: the fallback";
    ASSERT_TRUE(Press("Frame Rate Up"));
    EXPECT_EQ(OptionsV2::maxFps, 60);
    EXPECT_EQ(TextOf("Frame Rate Value"), "60 fps");
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Press("Frame Rate Up"));
    EXPECT_EQ(TextOf("Frame Rate Value"), "Unlimited") << "held at the end";
    ASSERT_TRUE(Press("Vsync"));
    EXPECT_TRUE(OptionsV2::vsync);
    ASSERT_TRUE(Press("Options Back"));
    Rest();
    const std::string stored = platform::Prefs::Shared().GetString("optionsdata");
    EXPECT_NE(stored.find("\"maxFps\":-1,\"vsync\":true,\"visualOffset\":-5"), std::string::npos) << stored;
}

}  // namespace

// Every click starts on its own sample, the count-in higher than the beats, silence between.
TEST(ClickTrack, ClicksStartOnTheirSamplesWithSilenceBetween) {
    const auto clip = menu::MakeClickTrack(2, 3, 750);
    const long long frames = static_cast<long long>(clip->samples.size()) / 2;
    EXPECT_EQ(frames, menu::ClickFrame(6, 750));
    EXPECT_EQ(menu::ClickFrame(1, 750), 33075);
    auto sample = [&](long long frame) { return clip->samples[static_cast<std::size_t>(frame) * 2]; };
    auto crossings = [&](long long from, long long count) {
        int n = 0;
        for (long long i = from + 1; i < from + count; ++i) n += (sample(i - 1) < 0) != (sample(i) < 0);
        return n;
    };
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const long long start = menu::ClickFrame(k, 750);
        EXPECT_EQ(sample(start - 1 < 0 ? 0 : start - 1), k == 0 ? sample(0) : 0) << "silent before";
        EXPECT_GT(sample(start), 15000) << "the click starts at full strength";
        EXPECT_EQ(clip->samples[static_cast<std::size_t>(start) * 2 + 1], sample(start)) << "both channels";
        for (long long i = start + 2000; i < menu::ClickFrame(k + 1, 750); i += 97) ASSERT_EQ(sample(i), 0) << i;
        // 1760 Hz makes about 80 sign changes in 1000 frames, 1175 Hz about 53.
        const int changes = crossings(start, 1000);
        if (k < 2) {
            EXPECT_NEAR(changes, 80, 2);
        } else {
            EXPECT_NEAR(changes, 53, 2);
        }
    }
}
