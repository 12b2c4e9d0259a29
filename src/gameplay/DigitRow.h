#pragma once

#include <array>
#include <vector>

#include "platform/Object.h"

namespace platform {
class Text;
}

namespace gameplay {

// A number drawn from labels made ahead: each place holds ten labels, one per digit, stacked,
// and shows the one its digit needs. A label renders its picture once, the first time it is
// shown, so a number that changes every frame allocates nothing once its digits have all been
// seen.
struct DigitRow {
    std::vector<std::array<platform::Ref<platform::Text>, 10>> places;  // most significant first

    // Shows `value` (held to what the places can show), with at least `minDigits` places
    // (leading zeros) and nothing in the places before its first digit.
    void Show(int value, int minDigits = 1);
    // The number the row shows now, read from the labels shown; -1 when none is.
    int Shown() const;
};

}  // namespace gameplay
