#pragma once

#include <optional>

#include "platform/ads/AdNetwork.h"

namespace ads {

// The two ad settings, rows of the settings table (stored with the other settings): the
// player's "Show ads" option and the network's inventory (which formats it serves, or failing
// shows; not on the options panel). The command line's --ads replaces the inventory for one
// run without storing it.
namespace AdsOptions {

// Their defaults are the settings table's, which it gives them as the program starts.
inline bool showAds;
inline int adsFill;

inline bool ShowAds() { return showAds; }

// The command line's choice when there is one, else the setting.
platform::ads::AdFill Fill();
void OverrideFill(std::optional<platform::ads::AdFill> fill);

}  // namespace AdsOptions
}  // namespace ads
