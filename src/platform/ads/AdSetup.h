#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ads {

// Where the content keeps the network's setup.
inline constexpr const char* kAdSetupFile = "ads/setup.json";

// The content's account with the house network: the application keys, pacing, and which
// pictures serve as creatives. Plain data, read from ads/setup.json.
struct AdSetup {
    std::string appKeyAndroid;
    std::string appKeyIos;
    // At most one interstitial per interval, and none before `firstInterstitialAfterSeconds` of
    // play.
    double interstitialIntervalSeconds = 180.0;
    double firstInterstitialAfterSeconds = 60.0;
    // An interstitial's close button appears after this countdown.
    double interstitialCloseAfterSeconds = 5.0;
    // A rewarded clip runs this long; closing it earlier forgoes the reward.
    double rewardedSeconds = 15.0;
    double rewardedFramesPerSecond = 4.0;
    std::vector<std::string> banners;        // picture paths (art/...png)
    // Banners that promote an asset pack, by picture path: the pack's name. Not served once
    // that pack is installed.
    std::map<std::string, std::string> bannerPacks;
    std::vector<std::string> interstitials;  // picture paths, full screen
    std::vector<std::string> rewardedFrames; // the clip's frames, in order
};

// Eight hexadecimal digits, the form of every application key of the network.
bool IsValidAppKey(std::string_view key);

// Parses the record's text. Throws std::runtime_error naming the field at fault.
AdSetup ParseAdSetup(std::string_view json);

// Reads ads/setup.json of a content folder. Throws std::runtime_error when it is missing or bad.
AdSetup ReadAdSetup(const std::filesystem::path& contentRoot);

// The integration self-check: what is missing or wrong in a content folder's ad setup (the
// record, its keys, its pacing, every creative picture). Empty when the integration is complete.
std::vector<std::string> CheckAdIntegration(const std::filesystem::path& contentRoot);

}  // namespace platform::ads
