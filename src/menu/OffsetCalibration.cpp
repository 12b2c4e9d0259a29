/*
 * Reduces taps to a typical error against a steady beat. AddTap only stores times; Result works
 * everything out afresh and changes nothing, so it can be called during a run.
 */
#include "menu/OffsetCalibration.h"

#include <algorithm>
#include <cmath>

namespace menu {
namespace {

// Sorts its own copy; an even count averages the middle two, so 10, 20, 40, 50 gives 30.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace

OffsetCalibration::OffsetCalibration(CalibrationBeat beat, std::size_t minimumTaps, int minimumOffsetMs,
                                     int maximumOffsetMs)
    : beat_(beat), minimumTaps_(std::max<std::size_t>(minimumTaps, 1)), minimumOffsetMs_(minimumOffsetMs),
      maximumOffsetMs_(maximumOffsetMs) {}

CalibrationResult OffsetCalibration::Result() const {
    CalibrationResult result;
    result.taps = taps_.size();
    result.needed = minimumTaps_;
    // Written as a negated comparison so that a NaN beat length is turned away too.
    if (beat_.beats <= 0 || !(beat_.beatMs > 0)) return result;
    const double half = beat_.beatMs / 2;

    std::vector<double> errors;
    errors.reserve(taps_.size());
    for (const double tap : taps_) {
        if (!std::isfinite(tap)) continue;
        // With clicks every 750 ms from 0, a tap at 1540 rounds to click 2 and is 40 ms late. Taps
        // beyond either end are measured against the first or last click.
        const double k = std::clamp(std::round((tap - beat_.firstBeatMs) / beat_.beatMs), 0.0,
                                    static_cast<double>(beat_.beats - 1));
        const double error = tap - (beat_.firstBeatMs + k * beat_.beatMs);
        if (std::abs(error) <= half) errors.push_back(error);
    }
    const double centre = Median(errors);
    // With half = 375 and a centre of 40, an error of -340 is 380 away and is dropped.
    std::erase_if(errors, [&](double e) { return std::abs(e - centre) > half; });

    result.used = errors.size();
    if (errors.empty()) return result;
    result.medianMs = Median(errors);
    double mean = 0;
    for (const double e : errors) mean += e;
    mean /= static_cast<double>(errors.size());
    double squares = 0;
    for (const double e : errors) squares += (e - mean) * (e - mean);
    result.spreadMs = std::sqrt(squares / static_cast<double>(errors.size()));
    if (errors.size() >= minimumTaps_) {
        // A median of 412.4 rounds to 412, then the default range brings it down to 300.
        const long rounded = std::lround(result.medianMs);
        result.suggestedOffsetMs =
            static_cast<int>(std::clamp<long>(rounded, minimumOffsetMs_, maximumOffsetMs_));
    }
    return result;
}

}  // namespace menu
