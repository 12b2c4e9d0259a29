/*
 * Draws a number by switching on one ready-made label per place, and reads it back from which
 * labels are active.
 */
#include "gameplay/DigitRow.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/ui/Text.h"

namespace gameplay {
namespace {

void SetShown(platform::Text* label, bool shown) {
    if (label && label->gameObject().ActiveSelf() != shown) label->gameObject().SetActive(shown);
}

}  // namespace

void DigitRow::Show(int value, int minDigits) {
    int most = 1;
    for (std::size_t i = 0; i < places.size(); ++i) most *= 10;
    // With three places most is 1000, so 1200 shows as 999 and a negative value as 0.
    value = std::clamp(value, 0, most - 1);
    const int count = static_cast<int>(places.size());
    int rest = value;
    for (int place = count - 1; place >= 0; --place) {
        const int digit = rest % 10;
        // Digits are taken from the right, so rest is 0 once the number is used up. With three
        // places and minDigits 1, 7 leaves two blanks, while 0 keeps its last place.
        const bool lead = rest == 0 && count - 1 - place >= minDigits;
        for (int d = 0; d < 10; ++d) SetShown(places[static_cast<std::size_t>(place)][static_cast<std::size_t>(d)].Get(), !lead && d == digit);
        rest /= 10;
    }
}

int DigitRow::Shown() const {
    int value = 0;
    bool any = false;
    for (const auto& place : places) {
        for (int d = 0; d < 10; ++d) {
            const platform::Text* label = place[static_cast<std::size_t>(d)].Get();
            if (label && label->gameObject().ActiveSelf()) {
                value = value * 10 + d;
                any = true;
                break;
            }
        }
    }
    return any ? value : -1;
}

}  // namespace gameplay
