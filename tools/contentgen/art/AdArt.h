#pragma once

#include <filesystem>

#include "ContentPlan.h"

namespace contentgen::art {

// The house ads: promotions of the game's own weeks and bundles. Banners (640 x 100, the
// standard banner at two pixels per point), full-screen interstitials and the frames of the
// rewarded clip, under art/ads/.
void WriteAdArt(const ContentPlan& plan, const std::filesystem::path& contentRoot);

// ads/setup.json: the network account's keys, pacing and the creatives above.
void WriteAdSetup(const std::filesystem::path& contentRoot);

}  // namespace contentgen::art
