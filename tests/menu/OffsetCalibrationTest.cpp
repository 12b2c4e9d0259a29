// The calibration's arithmetic: scripted taps in, the suggested offset and its spread out.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "menu/OffsetCalibration.h"

using menu::CalibrationBeat;
using menu::OffsetCalibration;

namespace {

// 24 clicks 750 ms apart from 3000 ms (after a count-in of four).
constexpr CalibrationBeat kBeat{3000, 750, 24};

// The time of click k counted from 0: BeatAt(0) is 3000 ms and BeatAt(23), the last, 3000 + 23 *
// 750 = 20250 ms.
double BeatAt(int k) { return kBeat.firstBeatMs + k * kBeat.beatMs; }

}  // namespace

TEST(OffsetCalibration, SuggestsTheMedianErrorOfTheTapsItKeeps) {
    // used counts the taps kept for the median; suggested is empty when those are fewer than
    // needed, though the median is still given.
    struct Case {
        const char* name;
        std::function<std::vector<double>()> taps;
        std::size_t used;
        std::optional<int> suggested;
        double median, spread;  // spread < 0: not checked
    };
    // Builds one tap for each of the 24 beats, off by error(k). The inner lambda holds error by
    // value, as it runs after this call has returned.
    auto every = [](std::function<double(int)> error) {
        return [error] {
            std::vector<double> taps;
            for (int k = 0; k < kBeat.beats; ++k) taps.push_back(BeatAt(k) + error(k));
            return taps;
        };
    };
    // In the jitter row twelve errors of 10 and twelve of 30 give the median (10 + 30) / 2 = 20,
    // with each tap 10 away from it. The half-millisecond row has a median of 12.5, suggested as
    // 13. The far too late row keeps its median of 340 but suggests 300, the end of the range.
    const Case cases[] = {
        {"steady early", every([](int) { return -30.0; }), 24, -30, -30, 0},
        {"steady late", every([](int) { return 55.0; }), 24, 55, 55, 0},
        {"jitter around a late mean", every([](int k) { return k % 2 ? 30.0 : 10.0; }), 24, 20, 20, 10},
        {"a half millisecond rounds away from zero", every([](int k) { return k % 2 ? 12.0 : 13.0; }), 24, 13, 12.5, 0.5},
        {"too few taps",
         [] { return std::vector<double>{BeatAt(0) + 20, BeatAt(1) + 20, BeatAt(2) + 20, BeatAt(3) + 20, BeatAt(4) + 20}; },
         5, std::nullopt, 20, 0},
        {"no taps", [] { return std::vector<double>{}; }, 0, std::nullopt, 0, 0},
        {"outliers are set aside",
         [] {
             std::vector<double> taps;
             for (int k = 0; k < 20; ++k) taps.push_back(BeatAt(k) + 40);
             taps.push_back(BeatAt(5) - 340);     // on the wrong side of the beat: 380 ms from the rest
             taps.push_back(BeatAt(0) - 2000);    // in the count-in, far from any click
             taps.push_back(BeatAt(23) + 1500);   // after the last click
             taps.push_back(std::nan(""));
             return taps;
         },
         20, 40, 40, 0},
        {"a stray within half a beat of the rest is kept but moves the median little",
         [] {
             std::vector<double> taps;
             for (int k = 0; k < 20; ++k) taps.push_back(BeatAt(k) + 40);
             // An error of 300 is 260 from the rest, under the 375 of half a beat, so 21 taps stay
             // and the middle one is still 40.
             taps.push_back(BeatAt(9) + 300);
             return taps;
         },
         21, 40, 40, -1},
        {"far too late is held to the range", every([](int) { return 340.0; }), 24, 300, 340, 0},
        {"twelve taps are enough",
         [] {
             std::vector<double> taps;
             for (int k = 0; k < 12; ++k) taps.push_back(BeatAt(2 * k) - 8);
             return taps;
         },
         12, -8, -8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OffsetCalibration calibration(kBeat);
        const std::vector<double> taps = c.taps();
        for (const double t : taps) calibration.AddTap(t);
        const menu::CalibrationResult result = calibration.Result();
        // taps counts what was added, even the ones set aside and the NaN: 24 in the outlier case
        // against 20 used.
        EXPECT_EQ(result.taps, taps.size());
        EXPECT_EQ(result.used, c.used);
        EXPECT_EQ(result.needed, 12u);
        EXPECT_EQ(result.suggestedOffsetMs, c.suggested);
        EXPECT_NEAR(result.medianMs, c.median, 1e-9);
        if (c.spread >= 0) {
            EXPECT_NEAR(result.spreadMs, c.spread, 1e-9);
        }
    }
}

TEST(OffsetCalibration, ClearStartsAgain) {
    // The second argument lowers the number of taps needed, so two give a suggestion here instead
    // of twelve.
    OffsetCalibration calibration(kBeat, 2);
    calibration.AddTap(BeatAt(0) + 100);
    calibration.AddTap(BeatAt(1) + 100);
    ASSERT_EQ(calibration.Result().suggestedOffsetMs, 100);
    calibration.Clear();
    EXPECT_EQ(calibration.TapCount(), 0u);
    // An empty optional is meant, not a suggestion of 0, which would fail here.
    EXPECT_FALSE(calibration.Result().suggestedOffsetMs);
}
