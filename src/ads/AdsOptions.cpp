#include "ads/AdsOptions.h"

#include "platform/StaticReset.h"

namespace ads::AdsOptions {
namespace {

std::optional<platform::ads::AdFill> g_override;
platform::StaticResetRegistration g_reset([] {
    g_override.reset();
    showAds = true;
    adsFill = static_cast<int>(platform::ads::AdFill::All);
});

}  // namespace

platform::ads::AdFill Fill() {
    if (g_override) return *g_override;
    // The table keeps the stored value in range.
    return static_cast<platform::ads::AdFill>(adsFill);
}

void OverrideFill(std::optional<platform::ads::AdFill> fill) { g_override = fill; }

}  // namespace ads::AdsOptions
