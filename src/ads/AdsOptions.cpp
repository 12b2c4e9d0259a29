#include "ads/AdsOptions.h"

#include <string>

#include "platform/Prefs.h"
#include "platform/StaticReset.h"

namespace ads::AdsOptions {
namespace {

std::optional<platform::ads::AdFill> g_override;
platform::StaticResetRegistration g_reset([] { g_override.reset(); });

}  // namespace

bool ShowAds() { return platform::Prefs::Shared().GetInt(kShowAdsKey, 1) != 0; }

void SetShowAds(bool show) { platform::Prefs::Shared().SetInt(kShowAdsKey, show ? 1 : 0); }

platform::ads::AdFill Fill() {
    if (g_override) return *g_override;
    const std::string stored = platform::Prefs::Shared().GetString(kAdsFillKey, "all");
    // A stored value this build does not know serves everything rather than nothing.
    return platform::ads::ParseAdFill(stored).value_or(platform::ads::AdFill::All);
}

void SetFill(platform::ads::AdFill fill) {
    platform::Prefs::Shared().SetString(kAdsFillKey, std::string(platform::ads::AdFillName(fill)));
}

void OverrideFill(std::optional<platform::ads::AdFill> fill) { g_override = fill; }

}  // namespace ads::AdsOptions
