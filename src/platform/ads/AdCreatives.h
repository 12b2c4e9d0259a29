#pragma once

#include <vector>

#include "platform/ads/AdSetup.h"
#include "platform/assets/Catalogue.h"

namespace platform::ads {

// What the network can serve of one format: its setup and the decoded pictures. Loaded by the
// catalogue on its worker from ads/setup.json (each format its own load, so an interstitial is
// ready without waiting for the rewarded clip's frames).
struct AdCreatives {
    AdSetup setup;
    std::vector<assets::SpritePtr> sprites;
};
struct BannerCreatives : AdCreatives {};
struct InterstitialCreatives : AdCreatives {};
struct RewardedCreatives : AdCreatives {};
// The setup alone, for initialisation.
struct AdAccount {
    AdSetup setup;
};

// Registers the loaders above with the catalogue; again changes nothing.
void RegisterAdLoaders(assets::Catalogue& catalogue);

}  // namespace platform::ads
