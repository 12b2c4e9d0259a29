#pragma once

#include <optional>

#include "platform/ads/AdNetwork.h"

namespace ads {

// The two ad settings: the player's "Show ads" option and the network's inventory (which
// formats it serves, or failing shows). Both live in the preferences store; the command line's
// --ads replaces the inventory for one run without storing it.
// FIXME: move both into the settings table once the menu has one.
namespace AdsOptions {

inline constexpr const char* kShowAdsKey = "showAds";
inline constexpr const char* kAdsFillKey = "adsFill";

// The player's option; on unless the player turned it off.
bool ShowAds();
void SetShowAds(bool show);

// The command line's choice when there is one, else the stored one, else every format.
platform::ads::AdFill Fill();
void SetFill(platform::ads::AdFill fill);
void OverrideFill(std::optional<platform::ads::AdFill> fill);

}  // namespace AdsOptions
}  // namespace ads
