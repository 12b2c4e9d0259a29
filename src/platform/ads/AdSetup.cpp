/*
 * Turns the ad setup record's JSON into an AdSetup and checks the result against the content
 * folder. Reading goes from file to text to fields and throws at the first field of the wrong
 * type, so a caller gets a whole record or none. Ranges, key form and pictures are not looked at
 * while parsing. CheckAdIntegration does that afterwards, and gathers its findings as a list of
 * messages instead of stopping at the first.
 */
#include "platform/ads/AdSetup.h"

#include <algorithm>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <stdexcept>

#include "platform/DataFolder.h"
#include "platform/Json.h"
#include "platform/assets/SafePath.h"
#include "platform/render/Image.h"

namespace platform::ads {
namespace {

// Shared start of the messages about one field: Field("banners") gives ads/setup.json: "banners",
// and the caller appends what is wrong.
std::string Field(const char* name) { return std::string(kAdSetupFile) + ": \"" + name + "\""; }

// Missing and null both read as an empty string, so an absent key passes parsing and is reported
// only by the integration check.
std::string StringField(const rapidjson::Value& root, const char* name) {
    const auto found = root.FindMember(name);
    if (found == root.MemberEnd() || found->value.IsNull()) return {};
    if (!found->value.IsString()) throw std::runtime_error(Field(name) + " must be a string");
    return found->value.GetString();
}

// Only a missing member takes the fallback; a null is not a number and throws. Whole numbers are
// accepted and widened to double.
double NumberField(const rapidjson::Value& root, const char* name, double fallback) {
    const auto found = root.FindMember(name);
    if (found == root.MemberEnd()) return fallback;
    if (!found->value.IsNumber()) throw std::runtime_error(Field(name) + " must be a number");
    return found->value.GetDouble();
}

// Keeps the record's order and any duplicates. Missing or null gives an empty list, while a single
// entry that is not a string rejects the whole record.
std::vector<std::string> PathsField(const rapidjson::Value& root, const char* name) {
    std::vector<std::string> paths;
    const auto found = root.FindMember(name);
    if (found == root.MemberEnd() || found->value.IsNull()) return paths;
    if (!found->value.IsArray()) throw std::runtime_error(Field(name) + " must be an array of picture paths");
    for (const auto& entry : found->value.GetArray()) {
        if (!entry.IsString()) throw std::runtime_error(Field(name) + " must hold only picture paths");
        paths.emplace_back(entry.GetString());
    }
    return paths;
}

// Where the object repeats a picture path, emplace keeps the first pack name and drops the later
// ones.
std::map<std::string, std::string> PacksField(const rapidjson::Value& root, const char* name) {
    std::map<std::string, std::string> packs;
    const auto found = root.FindMember(name);
    if (found == root.MemberEnd() || found->value.IsNull()) return packs;
    if (!found->value.IsObject()) throw std::runtime_error(Field(name) + " must be an object of picture paths to pack names");
    for (const auto& entry : found->value.GetObject()) {
        if (!entry.value.IsString()) throw std::runtime_error(Field(name) + " must hold only pack names");
        packs.emplace(entry.name.GetString(), entry.value.GetString());
    }
    return packs;
}

}  // namespace

// Upper and lower case both pass and no prefix is allowed: "1a2b3c4d" is valid, while "0x1a2b3c"
// has the right length but fails at the x.
bool IsValidAppKey(std::string_view key) {
    if (key.size() != 8) return false;
    for (char c : key) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}

AdSetup ParseAdSetup(std::string_view json) {
    rapidjson::Document document;
    if (auto problem = platform::ParseJson(json, document)) throw std::runtime_error(std::string(kAdSetupFile) + ": " + *problem);
    // FindMember, which every field reader calls, may only be used on an object, so this has to
    // come before the first field.
    if (!document.IsObject()) throw std::runtime_error(std::string(kAdSetupFile) + ": must hold one JSON object");
    AdSetup setup;
    setup.appKeyAndroid = StringField(document, "appKeyAndroid");
    setup.appKeyIos = StringField(document, "appKeyIos");
    // Each number passes its own current value as the fallback, which keeps the defaults in
    // AdSetup alone: without this member the interval stays 180.
    setup.interstitialIntervalSeconds =
        NumberField(document, "interstitialIntervalSeconds", setup.interstitialIntervalSeconds);
    setup.firstInterstitialAfterSeconds =
        NumberField(document, "firstInterstitialAfterSeconds", setup.firstInterstitialAfterSeconds);
    setup.interstitialCloseAfterSeconds =
        NumberField(document, "interstitialCloseAfterSeconds", setup.interstitialCloseAfterSeconds);
    setup.rewardedSeconds = NumberField(document, "rewardedSeconds", setup.rewardedSeconds);
    setup.rewardedFramesPerSecond = NumberField(document, "rewardedFramesPerSecond", setup.rewardedFramesPerSecond);
    setup.banners = PathsField(document, "banners");
    setup.bannerPacks = PacksField(document, "bannerPacks");
    setup.interstitials = PathsField(document, "interstitials");
    setup.rewardedFrames = PathsField(document, "rewardedFrames");
    return setup;
}

AdSetup ReadAdSetup(const std::filesystem::path& contentRoot) {
    const std::filesystem::path file = contentRoot / kAdSetupFile;
    if (!Files::IsFile(file)) throw std::runtime_error(std::string(kAdSetupFile) + " is missing");
    return ParseAdSetup(Files::ReadText(file));
}

std::vector<std::string> CheckAdIntegration(const std::filesystem::path& contentRoot) {
    std::vector<std::string> problems;
    AdSetup setup;
    // Without a readable record there is nothing further to check, so the parse error becomes the
    // only entry in the list.
    try {
        setup = ReadAdSetup(contentRoot);
    } catch (const std::exception& error) {
        problems.emplace_back(error.what());
        return problems;
    }
    auto key = [&](const char* name, const std::string& value) {
        if (!IsValidAppKey(value))
            problems.push_back(Field(name) + " must be 8 hexadecimal digits, not \"" + value + "\"");
    };
    key("appKeyAndroid", setup.appKeyAndroid);
    key("appKeyIos", setup.appKeyIos);
    // The pacing times may be 0, which means no wait, but the clip's length and frame rate may
    // not: 0 passes for interstitialIntervalSeconds and is reported for rewardedSeconds.
    auto positive = [&](const char* name, double value, bool zeroAllowed) {
        if (zeroAllowed && value < 0) problems.push_back(Field(name) + " must not be negative");
        if (!zeroAllowed && value <= 0) problems.push_back(Field(name) + " must be above 0");
    };
    positive("interstitialIntervalSeconds", setup.interstitialIntervalSeconds, true);
    positive("firstInterstitialAfterSeconds", setup.firstInterstitialAfterSeconds, true);
    positive("interstitialCloseAfterSeconds", setup.interstitialCloseAfterSeconds, true);
    positive("rewardedSeconds", setup.rewardedSeconds, false);
    positive("rewardedFramesPerSecond", setup.rewardedFramesPerSecond, false);
    auto pictures = [&](const char* name, const std::vector<std::string>& paths) {
        if (paths.empty()) problems.push_back(Field(name) + " names no creative");
        for (const std::string& path : paths) {
            // Must come before the join below: appending an absolute path to contentRoot would
            // replace it, and the file would be looked up outside the content folder.
            if (!assets::IsSafeRelativePath(path)) {
                problems.push_back(Field(name) + ": \"" + path + "\" is not a relative path inside the content folder");
                continue;
            }
            // Caught per picture, so one that cannot be read adds its message and the loop goes on
            // to the next.
            try {
                // A PNG's header says its size; a full decode of every creative would cost each
                // start of the game the time of showing them all. Other formats are decoded.
                const std::filesystem::path file = contentRoot / path;
                render::ImageSize size;
                if (const auto header = render::ReadImageSize(file)) {
                    size = *header;
                } else {
                    const render::DecodedImage image = render::DecodeImageFile(file);
                    size = {image.width, image.height};
                }
                if (size.width <= 0 || size.height <= 0) problems.push_back(Field(name) + ": \"" + path + "\" is empty");
            } catch (const std::exception& error) {
                problems.push_back(Field(name) + ": " + error.what());
            }
        }
    };
    pictures("banners", setup.banners);
    // The map may be empty, as packs are optional. Paths are compared as exact text, so a key must
    // be spelled just as in banners, and one entry can add both messages.
    for (const auto& [path, pack] : setup.bannerPacks) {
        if (std::find(setup.banners.begin(), setup.banners.end(), path) == setup.banners.end())
            problems.push_back(Field("bannerPacks") + ": \"" + path + "\" is not one of the banners");
        if (pack.empty()) problems.push_back(Field("bannerPacks") + ": \"" + path + "\" names no pack");
    }
    pictures("interstitials", setup.interstitials);
    pictures("rewardedFrames", setup.rewardedFrames);
    return problems;
}

}  // namespace platform::ads
