#include "menu/ButtonLayout.h"

#include <algorithm>
#include <cmath>

namespace menu {
namespace {

float KeepInside(float value, float half, float length) {
    if (!std::isfinite(value)) value = length * 0.5f;
    if (2.0f * half >= length) return length * 0.5f;
    return std::clamp(value, half, length - half);
}

}  // namespace

platform::Vector2 KeepButtonInside(platform::Vector2 position, float size, platform::Vector2 canvasSize) {
    const float half = std::isfinite(size) ? std::max(size, 0.0f) * 0.5f : 0.0f;
    return {KeepInside(position.x, half, canvasSize.x), KeepInside(position.y, half, canvasSize.y)};
}

}  // namespace menu

#include "content/LoadingTransition.h"
#include "menu/OptionsV2.h"

namespace menu {

int WeekArrowPosition(std::string_view bundleName) {
    if (bundleName.find("Ombrin") != std::string_view::npos) return 3;
    if (bundleName.find("Zanthor") != std::string_view::npos) return 2;
    return -1;
}

int ArrowPositionInPlay() {
    const content::LoadingTransition* transition = content::LoadingTransition::instance.Get();
    if (transition && transition->isStoryMode && transition->forcedArrowPosition >= 0)
        return transition->forcedArrowPosition;
    return OptionsV2::arrowPosition;
}

}  // namespace menu
