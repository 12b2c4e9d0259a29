/*
 * Works out where on-screen buttons may sit and which arrow layout a song uses. A button's
 * position is its middle: it is first held inside the canvas, then, if it covers a reserved area,
 * tried beside the edges of those areas and moved to the nearest clear spot found. The layout
 * functions at the end choose between the player's setting and the one a week forces.
 */
#include "menu/ButtonLayout.h"

#include <algorithm>
#include <cmath>

namespace menu {
namespace {

float KeepInside(float value, float half, float length) {
    if (!std::isfinite(value)) value = length * 0.5f;
    // Centring here also keeps std::clamp valid, whose lower bound must not exceed the upper. With
    // half 50 and length 800, a value of 790 becomes 750.
    if (2.0f * half >= length) return length * 0.5f;
    return std::clamp(value, half, length - half);
}

// The comparisons are strict: a button that only touches an edge does not overlap, which lets a
// candidate rest right against an area.
bool Overlaps(platform::Vector2 centre, float half, const LayoutArea& area) {
    return centre.x + half > area.min.x && centre.x - half < area.max.x && centre.y + half > area.min.y &&
           centre.y - half < area.max.y;
}

bool OverlapsAny(platform::Vector2 centre, float half, std::span<const LayoutArea> areas) {
    for (const LayoutArea& area : areas) {
        if (Overlaps(centre, half, area)) return true;
    }
    return false;
}

}  // namespace

LayoutArea AreaOf(const CornerPlace& place, platform::Vector2 canvasSize) {
    const platform::Vector2 centre{place.anchor.x * canvasSize.x + place.position.x,
                                   place.anchor.y * canvasSize.y + place.position.y};
    return {{centre.x - place.size.x * 0.5f, centre.y - place.size.y * 0.5f},
            {centre.x + place.size.x * 0.5f, centre.y + place.size.y * 0.5f}};
}

// In a canvas of 1920 by 1080 the centre is (1860, 1030), so the area runs from (1820, 995) to
// (1900, 1065).
LayoutArea PauseButtonArea(platform::Vector2 canvasSize) { return AreaOf(kPauseButtonPlace, canvasSize); }

platform::Vector2 KeepButtonClear(platform::Vector2 position, float size, platform::Vector2 canvasSize,
                                  std::span<const LayoutArea> keepClear) {
    platform::Vector2 at = KeepButtonInside(position, size, canvasSize);
    const float half = std::isfinite(size) ? std::max(size, 0.0f) * 0.5f : 0.0f;
    if (!OverlapsAny(at, half, keepClear)) return at;
    // Candidates: just past each side of each area, kept inside; the nearest one clear of all.
    platform::Vector2 best = at;
    float bestDistance = -1;
    auto offer = [&](platform::Vector2 candidate) {
        // Held inside before the test, since that can push it back over an area. Take size 100 at
        // (1850, 1000) in a 1920 by 1080 canvas with only the pause area reserved: right and above
        // are pushed back over it and drop out, left costs 80 squared and below 55 squared, so the
        // button ends at (1850, 945).
        candidate = KeepButtonInside(candidate, size, canvasSize);
        if (OverlapsAny(candidate, half, keepClear)) return;
        const float dx = candidate.x - at.x, dy = candidate.y - at.y;
        const float distance = dx * dx + dy * dy;
        if (bestDistance < 0 || distance < bestDistance) bestDistance = distance, best = candidate;
    };
    for (const LayoutArea& area : keepClear) {
        offer({area.min.x - half, at.y});
        offer({area.max.x + half, at.y});
        offer({at.x, area.min.y - half});
        offer({at.x, area.max.y + half});
        // Past two sides at once, for a button in a corner between two areas.
        for (const LayoutArea& other : keepClear) {
            offer({area.min.x - half, other.min.y - half});
            offer({area.max.x + half, other.min.y - half});
        }
    }
    return best;
}

platform::Vector2 KeepButtonInside(platform::Vector2 position, float size, platform::Vector2 canvasSize) {
    const float half = std::isfinite(size) ? std::max(size, 0.0f) * 0.5f : 0.0f;
    return {KeepInside(position.x, half, canvasSize.x), KeepInside(position.y, half, canvasSize.y)};
}

}  // namespace menu

#include "content/LoadingTransition.h"
#include "menu/OptionsV2.h"

namespace menu {

int ArrowPositionInPlay(int chosen) {
    const content::LoadingTransition* transition = content::LoadingTransition::instance.Get();
    // Layout 0 can be forced too, so only a negative value leaves the choice to the player.
    if (transition && transition->isStoryMode && transition->forcedArrowPosition >= 0)
        return transition->forcedArrowPosition;
    return chosen;
}

int WeekArrowPosition(std::string_view bundleName) {
    if (bundleName.find("Ombrin") != std::string_view::npos) return 3;
    if (bundleName.find("Zanthor") != std::string_view::npos) return 2;
    return -1;
}

}  // namespace menu
