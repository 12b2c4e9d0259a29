/*
 * Writes a small content folder to disk and points the game's catalogue at it, so that ad code
 * runs on known settings and pictures. The settings struct is turned into the JSON setup,
 * AdContent writes that next to the images it names, and AdGame joins the folder to a headless
 * game. Tests change settings before building AdGame, since the files are written in its
 * constructor, and then move time on by stepping frames.
 */
#pragma once

// A tiny content folder with an ad setup, and a headless game whose ad network serves it.
// Shared by the network's tests and the ads manager's.

#include <string>

#include "platform/DataFolder.h"
#include "platform/ads/AdNetwork.h"
#include "platform/assets/Catalogue.h"
#include "platform/render/Image.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"

namespace testing_support {

struct AdFixtureSetup {
    std::string appKeyAndroid = "1f3a9c07";
    std::string appKeyIos = "7BE20D54";
    double intervalSeconds = 0;
    double firstAfterSeconds = 0;
    double closeAfterSeconds = 2;
    double rewardedSeconds = 3;
};

// The keys are inserted as they are, so they must hold nothing that JSON would need escaped.
// Numbers get six decimals, as in 2.000000. The picture paths have to match the files that
// AdContent writes.
inline std::string AdSetupJson(const AdFixtureSetup& s) {
    return "{\"appKeyAndroid\":\"" + s.appKeyAndroid + "\",\"appKeyIos\":\"" + s.appKeyIos +
           "\",\"interstitialIntervalSeconds\":" + std::to_string(s.intervalSeconds) +
           ",\"firstInterstitialAfterSeconds\":" + std::to_string(s.firstAfterSeconds) +
           ",\"interstitialCloseAfterSeconds\":" + std::to_string(s.closeAfterSeconds) +
           ",\"rewardedSeconds\":" + std::to_string(s.rewardedSeconds) +
           ",\"rewardedFramesPerSecond\":2,\"banners\":[\"art/ads/b0.png\",\"art/ads/b1.png\"],"
           "\"interstitials\":[\"art/ads/i0.png\",\"art/ads/i1.png\"],"
           "\"rewardedFrames\":[\"art/ads/r0.png\",\"art/ads/r1.png\"]}";
}

class AdContent {
public:
    explicit AdContent(const AdFixtureSetup& setup = {}) {
        platform::Files::CreateFolder(Root() / "ads");
        platform::Files::CreateFolder(Root() / "art/ads");
        platform::Files::WriteText(Root() / "content.json", "{\"format\":\"beatduel-content\",\"version\":1}");
        platform::Files::WriteText(Root() / "ads/setup.json", AdSetupJson(setup));
        const char* names[] = {"b0", "b1", "i0", "i1", "r0", "r1"};
        // Gives each picture its own red value, from 40 up to 190 in steps of 30, so they can be
        // told apart. Three more names would pass 255 and wrap round.
        std::uint8_t shade = 40;
        for (const char* name : names) {
            platform::render::WritePngFile(platform::render::DecodedImage(8, 8, {shade, 90, 200, 255}),
                                           Root() / "art/ads" / (std::string(name) + ".png"));
            shade = static_cast<std::uint8_t>(shade + 30);
        }
    }
    const std::filesystem::path& Root() const { return dir_.Path(); }

private:
    TempDir dir_;
};

// The game runs at 10 frames a second so the countdowns are a few frames long; background
// loads are awaited, so every run gives the same frames.
class AdGame {
public:
    explicit AdGame(const AdFixtureSetup& setup = {})
        : game_(10, HeadlessGame::BackgroundWork::Awaited), content_(setup) {
        // Done in the body, when both members exist and the files are already written.
        platform::assets::Catalogue::Current().SetContentRoot(content_.Root());
    }
    HeadlessGame& Game() { return game_; }
    platform::Engine& Engine() { return game_.engine(); }
    platform::ads::AdNetwork& Network() { return platform::ads::AdNetwork::Shared(); }
    const std::filesystem::path& ContentRoot() const { return content_.Root(); }
    void Step(int frames = 1) { game_.StepFrames(frames); }
    // Rounds to the nearest frame: 0.25 s is 2.5 frames and steps 3, while 0.04 s steps none. The
    // factor 10 has to match the frame rate given in the constructor.
    void StepSeconds(double seconds) { game_.StepFrames(static_cast<int>(seconds * 10 + 0.5)); }

private:
    HeadlessGame game_;
    AdContent content_;
};

}  // namespace testing_support
