#include "app/GameSession.h"

#include <charconv>
#include <exception>

#include "ads/AdsOptions.h"
#include "platform/DataFolder.h"
#include "platform/Log.h"
#include "scenes/Scenes.h"

namespace app {

std::string ParseCommonOptions(std::vector<std::string>& args, CommonOptions& options) {
    options.content = BEATDUEL_DEFAULT_CONTENT;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--content") {
            if (!value(text)) return "--content needs a folder";
            options.content = text;
        } else if (arg == "--data") {
            if (!value(text)) return "--data needs a folder";
            options.data = text;
        } else if (arg == "--screenshot") {
            if (!value(text)) return "--screenshot needs a file name";
            options.screenshot = text;
        } else if (arg == "--screenshot-at") {
            if (!value(text)) return "--screenshot-at needs a number of seconds";
            try {
                options.screenshotAtSeconds = std::stod(text);
            } catch (const std::exception&) {
                return "--screenshot-at needs a number of seconds, not \"" + text + "\"";
            }
        } else if (arg == "--ads") {
            if (!value(text) || !platform::ads::ParseAdFill(text))
                return "--ads needs one of none, banner, interstitial, rewarded, all, failing";
            options.ads = platform::ads::ParseAdFill(text);
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else {
            rest.push_back(arg);
        }
    }
    args = std::move(rest);
    return {};
}

std::string PrepareSession(const CommonOptions& options) {
    try {
        if (options.data) platform::DataFolder::Set(*options.data);
        platform::Log::OpenFile(platform::DataFolder::Path());
        scenes::UseContent(options.content);
        ads::AdsOptions::OverrideFill(options.ads);
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

}  // namespace app
