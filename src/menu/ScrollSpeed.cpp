/*
 * Converts scroll speeds between their written form and the ScrollSpeed struct. Parsing ignores
 * case and answers input it can't accept with one shared error; writing gives the short form, and
 * the normaliser is a parse followed by a write. The step list has to use that same spelling,
 * because the options page finds the current entry by exact text.
 */
#include "menu/ScrollSpeed.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace menu {
namespace {

std::string Lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

platform::Error Refused() {
    return platform::Error{"takes chart, a multiple from x0.25 to x5 or a travel time from c200 to c3000 (ms)"};
}

}  // namespace

platform::Result<ScrollSpeed> ParseScrollSpeed(std::string_view text) {
    const std::string lowered = Lowered(text);
    if (lowered == "chart") return ScrollSpeed{};
    if (lowered.size() < 2) return Refused();
    // Skips the prefix letter; the size check above guarantees at least one character after it.
    const char* first = lowered.data() + 1;
    const char* last = lowered.data() + lowered.size();
    if (lowered[0] == 'x') {
        double multiple = 0;
        auto [end, error] = std::from_chars(first, last, multiple);
        // from_chars reads "inf" and "nan" as numbers, and a NaN would pass both range comparisons
        // below, so it is turned away here. The end check refuses trailing text such as "x1.5a".
        if (error != std::errc() || end != last || !std::isfinite(multiple)) return Refused();
        if (multiple < ScrollSpeed::kMinMultiple || multiple > ScrollSpeed::kMaxMultiple) return Refused();
        // Hundredths are as fine as anyone can tell apart; it keeps the written form short.
        return ScrollSpeed{ScrollSpeed::Kind::Multiple, std::round(multiple * 100) / 100, 0};
    }
    if (lowered[0] == 'c') {
        int travelMs = 0;
        auto [end, error] = std::from_chars(first, last, travelMs);
        if (error != std::errc() || end != last) return Refused();
        if (travelMs < ScrollSpeed::kMinTravelMs || travelMs > ScrollSpeed::kMaxTravelMs) return Refused();
        return ScrollSpeed{ScrollSpeed::Kind::Constant, 1, travelMs};
    }
    return Refused();
}

std::string ScrollSpeedText(const ScrollSpeed& speed) {
    switch (speed.kind) {
        case ScrollSpeed::Kind::Chart:
            return "chart";
        case ScrollSpeed::Kind::Multiple: {
            char buffer[32];
            auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, speed.multiple);
            return "x" + std::string(buffer, end);
        }
        case ScrollSpeed::Kind::Constant:
            return "c" + std::to_string(speed.travelMs);
    }
    return "chart";
}

// A parse error goes straight back to the caller. "X1.50" is lowered to "x1.50", parses as 1.5 and
// comes back as "x1.5".
platform::Result<std::string> NormaliseScrollSpeed(std::string_view text) {
    const ScrollSpeed speed = TRY(ParseScrollSpeed(text));
    return ScrollSpeedText(speed);
}

std::span<const std::string_view> ScrollSpeedSteps() {
    // Static, since the returned span only points at the array.
    static constexpr std::string_view steps[] = {
        "chart", "x0.25", "x0.5",  "x0.75", "x1",    "x1.25", "x1.5",  "x1.75", "x2",    "x2.5",
        "x3",    "x3.5",  "x4",    "x4.5",  "x5",    "c200",  "c250",  "c300",  "c350",  "c400",
        "c450",  "c500",  "c550",  "c600",  "c700",  "c800",  "c900",  "c1000", "c1200", "c1400",
        "c1600", "c1800", "c2000", "c2500", "c3000",
    };
    return steps;
}

}  // namespace menu
