// The stored "adsFill" setting decides what the ad network serves from the game's start, as the
// command line's --ads does for one run: the bootstrap scene reads the settings before it
// starts the network.
#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "ads/AdsOptions.h"
#include "content/SceneId.h"
#include "menu/MenuFixture.h"
#include "menu/OptionsV2.h"
#include "platform/Prefs.h"
#include "platform/ads/AdNetwork.h"

namespace {

using platform::ads::AdFill;

class StoredAdFill : public menu_test::MenuFixture {
protected:
    // From launch to the resting menu, with `fill` stored and no --ads.
    void Launch(AdFill fill) {
        menu::OptionsData stored;
        stored.adsFill = static_cast<int>(fill);
        platform::Prefs::Shared().SetString("optionsdata", stored.ToJson());
        ads::AdsOptions::OverrideFill(std::nullopt);
        Engine().LoadScene(content::BuildIndex(content::SceneId::Bootstrap));
        ASSERT_TRUE(game_.RunUntil(
            [this] {
                const ads::AdsManager* ads = ads::AdsManager::Instance.Get();
                return Menu() && !Menu()->PanelsMoving() && ads && ads->IsSettled();
            },
            2000));
    }
};

TEST_F(StoredAdFill, NoneStoredServesNothingFromTheStart) {
    Launch(AdFill::None);
    platform::ads::AdNetwork& network = platform::ads::AdNetwork::Shared();
    EXPECT_EQ(network.Fill(), AdFill::None);
    EXPECT_FALSE(network.BannerShown()) << "no banner under the menu";
    int weekStarts = 0;
    ads::AdsManager::Instance.Get()->ShowRewardedAds([&weekStarts] { ++weekStarts; });
    EXPECT_EQ(weekStarts, 1) << "a week starts at once, with no clip to wait on";
    EXPECT_FALSE(network.Showing());
}

TEST_F(StoredAdFill, RewardedStoredServesOnlyTheClip) {
    Launch(AdFill::Rewarded);
    platform::ads::AdNetwork& network = platform::ads::AdNetwork::Shared();
    EXPECT_EQ(network.Fill(), AdFill::Rewarded);
    EXPECT_FALSE(network.BannerShown());
    ASSERT_TRUE(game_.RunUntil([] { return ads::AdsManager::Instance.Get()->IsRewardedVideoAvailable(); }, 600));
}

}  // namespace
