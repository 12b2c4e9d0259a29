#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdNetwork.h"

namespace app {

// The options every way of running the game shares.
struct CommonOptions {
    std::filesystem::path content;                 // --content DIR (default: the demo content)
    std::optional<std::filesystem::path> data;     // --data DIR
    std::optional<std::filesystem::path> screenshot;  // --screenshot FILE
    double screenshotAtSeconds = 0.0;              // --screenshot-at SECONDS
    bool fullscreen = false;                       // --fullscreen
    std::optional<platform::ads::AdFill> ads;      // --ads none|banner|interstitial|rewarded|all|failing
};

// Takes the common options out of `args` (leaving the rest); an error message or empty.
std::string ParseCommonOptions(std::vector<std::string>& args, CommonOptions& options);
// Data folder and log, then the content. An error message or empty.
std::string PrepareSession(const CommonOptions& options);

}  // namespace app
