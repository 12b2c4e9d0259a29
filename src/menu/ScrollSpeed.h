#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/Result.h"

namespace menu {

// How fast notes come down the lanes: as the chart says, a multiple of that, or a constant
// time from the lane's edge to the receptor whatever the chart, its tempo or the music rate.
// Written "chart", "x1.5" or "c500" (milliseconds).
struct ScrollSpeed {
    enum class Kind { Chart, Multiple, Constant };
    static constexpr double kMinMultiple = 0.25;
    static constexpr double kMaxMultiple = 5;
    static constexpr int kMinTravelMs = 200;
    static constexpr int kMaxTravelMs = 3000;

    Kind kind = Kind::Chart;
    double multiple = 1;  // for Multiple
    int travelMs = 0;     // for Constant

    bool operator==(const ScrollSpeed&) const = default;
};

platform::Result<ScrollSpeed> ParseScrollSpeed(std::string_view text);
std::string ScrollSpeedText(const ScrollSpeed& speed);
// The settings table's check for the text (see TextNormaliser).
platform::Result<std::string> NormaliseScrollSpeed(std::string_view text);
// What the options panel steps through, slowest multiples first, then constants.
std::span<const std::string_view> ScrollSpeedSteps();

}  // namespace menu
