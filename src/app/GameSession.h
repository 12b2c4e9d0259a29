#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Result.h"
#include "platform/ads/AdNetwork.h"

namespace app {

// The options every way of running the game shares.
struct CommonOptions {
    std::filesystem::path content;                    // --content DIR (default: the demo content)
    std::optional<std::filesystem::path> data;        // --data DIR
    std::optional<std::filesystem::path> screenshot;  // --screenshot FILE
    double screenshotAtSeconds = 0.0;                 // --screenshot-at SECONDS
    bool fullscreen = false;                          // --fullscreen
    std::optional<platform::ads::AdFill> ads;         // --ads none|banner|interstitial|rewarded|all|failing
    std::optional<std::string> packStore;             // --pack-store URL (http or https)
};

// Takes the common options out of `args`, leaving the rest. A screenshot into a folder that
// does not exist is refused here, before anything runs.
platform::Result<CommonOptions> ParseCommonOptions(std::vector<std::string>& args);
// Data folder and log (which then starts with the version and the folders), then the content.
platform::Result<void> PrepareSession(const CommonOptions& options);

}  // namespace app
