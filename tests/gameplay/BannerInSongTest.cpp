// The ad banner belongs to the menus: it stays hidden under the song's pause and death screens
// on the way back to the menu, and comes back once the menu is there.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ads/AdsManager.h"
#include "ads/AdsOptions.h"
#include "content/SceneId.h"
#include "gameplay/Song.h"
#include "platform/DataFolder.h"
#include "platform/ads/AdFixture.h"
#include "platform/ads/AdNetwork.h"
#include "platform/render/Image.h"
#include "support/game/SongFixture.h"

using namespace testing_support;

namespace {

// Ads in the fixture's content, with no interstitial due for a long while, so nothing but the
// banner could cover the song's screens. The manager starts with the first frame.
void AddAds(SongSession& session) {
    AdFixtureSetup setup;
    setup.firstAfterSeconds = 100000;
    setup.intervalSeconds = 100000;
    const auto& root = session.ContentRoot();
    platform::Files::CreateFolder(root / "ads");
    platform::Files::CreateFolder(root / "art/ads");
    platform::Files::WriteText(root / "ads/setup.json", AdSetupJson(setup));
    for (const char* name : {"b0", "b1", "i0", "i1", "r0", "r1"})
        platform::render::WritePngFile(platform::render::DecodedImage(8, 8, {40, 90, 200, 255}),
                                       root / "art/ads" / (std::string(name) + ".png"));
    ads::AdsOptions::OverrideFill(platform::ads::AdFill::All);
    ads::AdsManager* manager = ads::AdsManager::Instance.Get();
    ASSERT_NE(manager, nullptr);
    manager->appKeyAndroid = setup.appKeyAndroid;
    manager->appKeyIos = setup.appKeyIos;
}

bool BannerShown() { return platform::ads::AdNetwork::Shared().BannerShown(); }

}  // namespace

TEST(BannerInSong, NoBannerOverTheDeathOrPauseScreenOnTheWayBackToTheMenu) {
    for (const bool death : {true, false}) {
        SCOPED_TRACE(death ? "death screen, Menu" : "pause screen, Quit");
        SongSession session({OneSong({{true, {{2000, 0, 0}, {2400, 1, 0}}}})}, 60);
        AddAds(session);
        ASSERT_TRUE(session.StartFreePlay("Test_song"));
        ASSERT_TRUE(session.RunUntilMusic());
        gameplay::Song& song = *session.Song();
        EXPECT_FALSE(BannerShown()) << "no banner in the song";
        if (death) {
            song.SetHealth(4);
            ASSERT_TRUE(session.Game().RunUntil([&] { return song.death.DeathButtons->ActiveSelf(); }, 400));
            song.Btn_DeathEnd();
        } else {
            session.PressEscape();
            ASSERT_TRUE(session.Game().RunUntil([&] { return song.hud.PauseScreen->ActiveSelf(); }, 30));
            song.QuitSong(true);
        }
        // Frame by frame while the song scene is still the one shown (the death screen waits 2 s).
        int songFrames = 0, framesWithBanner = 0;
        while (session.Engine().ActiveSceneIndex() == content::BuildIndex(content::SceneId::Song) && songFrames < 600) {
            if (BannerShown()) ++framesWithBanner;
            session.Game().StepFrames(1);
            ++songFrames;
        }
        EXPECT_EQ(framesWithBanner, 0) << "of " << songFrames << " frames of the song's screen";
        ASSERT_EQ(session.Engine().ActiveSceneIndex(), content::BuildIndex(content::SceneId::Menu)) << "back in the menu";
        EXPECT_TRUE(session.Game().RunUntil([] { return BannerShown(); }, 300)) << "the menu shows its banner";
        ads::AdsOptions::OverrideFill(std::nullopt);
    }
}
