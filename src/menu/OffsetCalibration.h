#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace menu {

// The beat a calibration run plays: `beats` clicks, `beatMs` apart, the first at `firstBeatMs`
// on the clock the taps are read on.
struct CalibrationBeat {
    double firstBeatMs = 0;
    double beatMs = 750;
    int beats = 24;
};

// What a run's taps come to.
struct CalibrationResult {
    std::size_t taps = 0;     // all taps given
    std::size_t used = 0;     // taps left once the outliers are set aside
    std::size_t needed = 0;   // taps needed for a suggestion
    double medianMs = 0;      // of the used taps' errors (positive: late); 0 with none used
    double spreadMs = 0;      // standard deviation of the used errors
    // The median in whole ms, brought into the offset's range; none with too few taps.
    std::optional<int> suggestedOffsetMs;
};

// Turns taps along a steady beat into a suggested audio offset. Each tap is measured against
// its nearest click; taps more than half a beat from every click, then those more than half a
// beat from the median of the rest (a tap on the wrong side of a beat), are set aside. The
// suggestion is the median error of what is left: it is what the player's ears and hands add
// to the clock the game judges on.
class OffsetCalibration {
public:
    explicit OffsetCalibration(CalibrationBeat beat, std::size_t minimumTaps = 12, int minimumOffsetMs = -300,
                               int maximumOffsetMs = 300);

    void AddTap(double timeMs) { taps_.push_back(timeMs); }
    void Clear() { taps_.clear(); }
    std::size_t TapCount() const { return taps_.size(); }
    const CalibrationBeat& Beat() const { return beat_; }

    CalibrationResult Result() const;

private:
    CalibrationBeat beat_;
    std::size_t minimumTaps_;
    int minimumOffsetMs_;
    int maximumOffsetMs_;
    std::vector<double> taps_;
};

}  // namespace menu
