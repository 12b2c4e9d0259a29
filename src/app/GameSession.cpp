/*
 * Prepares what the ways of starting the game have in common, in two steps. ParseCommonOptions()
 * picks the shared options out of the argument list and leaves the other words, in order, for the
 * caller; PrepareSession() then applies them to process-wide settings such as the data folder, the
 * log, the content and the ads. Both report failure through a Result.
 */
#include "app/GameSession.h"

#include "menu/PackStoreSetting.h"

#include <exception>

#include "ads/AdsOptions.h"
#include "platform/BuildVersion.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "platform/assets/AssetPacks.h"
#include "platform/web/WebRequest.h"
#include "scenes/Scenes.h"

namespace app {

// Unknown words are not errors here, they go to `rest`. `args` is replaced only on success, so
// after an error the caller still has the full list.
platform::Result<CommonOptions> ParseCommonOptions(std::vector<std::string>& args) {
    CommonOptions options;
    options.content = BEATDUEL_DEFAULT_CONTENT;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next word as the value and moves `i` past it, so the loop doesn't read it as
        // an option. It returns false when the option was the last word.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--content") {
            if (!value(text)) return platform::Error{"--content needs a folder", {}};
            options.content = text;
        } else if (arg == "--data") {
            if (!value(text)) return platform::Error{"--data needs a folder", {}};
            options.data = text;
        } else if (arg == "--screenshot") {
            if (!value(text)) return platform::Error{"--screenshot needs a file name", {}};
            options.screenshot = text;
        } else if (arg == "--screenshot-at") {
            if (!value(text)) return platform::Error{"--screenshot-at needs a number of seconds", {}};
            try {
                std::size_t used = 0;
                options.screenshotAtSeconds = std::stod(text, &used);
                // std::stod stops at the first character it can't use: "2.5s" gives 2.5 with 3 of
                // 4 characters used, and is refused. Writing the test as !(x >= 0) refuses NaN
                // along with negative numbers. The throw joins std::stod's own exceptions in the
                // catch below.
                if (used != text.size() || !(options.screenshotAtSeconds >= 0)) throw std::invalid_argument(text);
            } catch (const std::exception&) {
                return platform::Error{"--screenshot-at needs a number of seconds, not \"" + text + "\"", {}};
            }
        } else if (arg == "--ads") {
            // Parsed here as a check, so that an unknown word is an error and doesn't leave the
            // option looking as if it was not given.
            if (!value(text) || !platform::ads::ParseAdFill(text))
                return platform::Error{"--ads needs one of none, banner, interstitial, rewarded, all, failing", {}};
            options.ads = platform::ads::ParseAdFill(text);
        } else if (arg == "--pack-store") {
            if (!value(text) || !platform::web::IsWebUrl(text))
                return platform::Error{"--pack-store needs an http:// or https:// address", {}};
            options.packStore = text;
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else {
            rest.push_back(arg);
        }
    }
    if (options.screenshot) {
        const std::filesystem::path folder = options.screenshot->parent_path();
        // A bare file name such as "shot.png" has an empty parent and means the current folder, so
        // it passes without a check.
        if (!folder.empty() && !platform::Files::IsFolder(folder)) {
            return platform::Error{"cannot write the screenshot: the folder " + folder.string() + " does not exist",
                                   options.screenshot->string()};
        }
    }
    args = std::move(rest);
    return options;
}

// The order matters: the data folder is set before the log opens, because the log file goes into
// it, and the log is open before the later steps so that its first lines name the version and
// folders. Exceptions from any step become the returned error.
platform::Result<void> PrepareSession(const CommonOptions& options) {
    try {
        if (options.data) platform::DataFolder::Set(*options.data);
        platform::Log::OpenFile(platform::DataFolder::Path());
        platform::Log::Line("Beat Duel " + std::string(platform::BuildVersion()));
        platform::Log::Line("Data folder: " + platform::DataFolder::Path().string());
        platform::Log::Line("Content folder: " + options.content.string());
        scenes::UseContent(options.content);
        // Passed on even when --ads was not given; the optional is then empty.
        ads::AdsOptions::OverrideFill(options.ads);
        if (options.packStore) {
            menu::SetPackStoreFromFlag(*options.packStore);
            platform::Log::Line("Pack store: " + *options.packStore);
        }
    } catch (const std::exception& error) {
        return platform::Error{error.what(), {}};
    }
    return {};
}

}  // namespace app
