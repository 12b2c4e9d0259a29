/*
 * Drives the ads manager against a simulated ad network and checks what reaches the network and
 * when the game goes on. A test typically builds a Session with a chosen inventory, asks for an
 * ad, steps frames so that the network can open or fail it, and then reads the network's journal
 * or the count of week starts. The rule behind most cases is that a week's continuation runs once,
 * whether its ad closes, fails, never opens or was not there at all.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/AdsOptions.h"
#include "platform/Engine.h"
#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdFixture.h"
#include "platform/render/InputEvent.h"
#include "platform/ui/Input.h"

namespace {

using platform::ads::AdFill;
using platform::ads::AdFormat;
using testing_support::AdFixtureSetup;
using testing_support::AdGame;

// The manager started on the fixture's account, the network filled as asked. Continuations
// count their runs: a week's start and a song's start.
struct Session {
    // The inventory is overridden before the manager exists, and the keys are set before the first
    // step. Start-up happens while the game steps, so the keys assigned after AddComponent still
    // reach the network; the three steps are enough for the manager to settle.
    explicit Session(AdFill fill = AdFill::All, const AdFixtureSetup& setup = {}) : game(setup) {
        ads::AdsOptions::OverrideFill(fill);
        auto& object = game.Engine().CreateObject("Ads Manager");
        manager = &object.AddComponent<ads::AdsManager>();
        manager->appKeyAndroid = setup.appKeyAndroid;
        manager->appKeyIos = setup.appKeyIos;
        EXPECT_FALSE(manager->IsSettled()) << "not before its start-up";
        game.Step(3);
    }
    platform::ads::AdNetwork& network() { return game.Network(); }
    std::function<void()> WeekStart() {
        // The continuation captures the session itself, so the session must outlive any ad request
        // that holds it.
        return [this] { ++weekStarts; };
    }
    // Steps until the shown ad can be closed, then closes it as the player would.
    void CloseWhenAllowed() {
        // A failed assertion here leaves only this helper; the calling test carries on.
        ASSERT_TRUE(network().Showing());
        game.Game().RunUntil([this] { return network().CanClose(); }, 1000);
        network().Close();
        game.Step();
    }

    AdGame game;
    ads::AdsManager* manager = nullptr;
    int weekStarts = 0;
};

TEST(AdsManagerTest, StartsTheNetworkInItsOrder) {
    Session s;
    // The whole journal is compared, so an extra call fails the test as much as a wrong order. The
    // integration is validated before the key is passed on, and the first interstitial is
    // requested before the listener is set.
    const std::vector<std::string> expected = {"ValidateIntegration",     "Init 1f3a9c07", "LoadInterstitial",
                                               "SetListener",             "LoadBanner 320x50 bottom",
                                               "SetClientSideCallbacks false"};
    EXPECT_EQ(s.network().Journal(), expected);
    EXPECT_TRUE(s.network().BannerShown()) << "a banner from the start";
    EXPECT_TRUE(s.manager->IsSettled());
    EXPECT_EQ(ads::AdsManager::Instance.Get(), s.manager);
}

TEST(AdsManagerTest, ASecondManagerDestroysItselfAndStartsNothing) {
    Session s;
    // Comparing the journal's length before and after catches any call the second manager might
    // make, whatever its name.
    const std::size_t calls = s.network().Journal().size();
    auto& copy = s.game.Engine().CreateObject("Ads Manager 2").AddComponent<ads::AdsManager>();
    // Destruction is already requested when AddComponent returns, before any frame has run; the
    // steps that follow would expose a start-up that went ahead anyway.
    EXPECT_TRUE(copy.IsDestroyRequested());
    s.game.Step(2);
    EXPECT_EQ(s.network().Journal().size(), calls);
    EXPECT_EQ(ads::AdsManager::Instance.Get(), s.manager);
}

TEST(AdsManagerTest, WithNothingAvailableTheWeekStartsAtOnce) {
    Session s(AdFill::None);
    s.manager->ShowRewardedAds(s.WeekStart());
    // No frame has been stepped since the request, so the continuation ran inside the call. The
    // ten seconds that follow outlast the five-second limit on opening and would reveal a second
    // run.
    EXPECT_EQ(s.weekStarts, 1);
    s.game.StepSeconds(10);
    EXPECT_EQ(s.weekStarts, 1);
    s.manager->ShowRewardedAds({});  // an empty continuation is fine
}

TEST(AdsManagerTest, WithOnlyAnInterstitialTheWeekStartsWhenItClosesAndALaterOneStartsNothingMore) {
    Session s(AdFill::Interstitial);
    ASSERT_FALSE(s.manager->IsRewardedVideoAvailable());
    ASSERT_TRUE(s.manager->IsInterstitialAdsAvailable());
    s.manager->ShowRewardedAds(s.WeekStart());
    s.game.Step();
    ASSERT_EQ(s.network().Showing(), AdFormat::Interstitial);
    EXPECT_EQ(s.weekStarts, 0) << "not while the ad is up";
    // Six seconds is past the five-second limit for an ad to open, which shows that the limit no
    // longer applies once the ad is up.
    s.game.StepSeconds(6);
    EXPECT_EQ(s.weekStarts, 0) << "an ad that opened is waited for, however long";
    s.CloseWhenAllowed();
    EXPECT_EQ(s.weekStarts, 1);

    // Free play: the menu starts its song itself; the interstitial runs no continuation.
    s.game.Step(2);
    int songStarts = 0;
    s.manager->ShowInterstitialAd();
    ++songStarts;
    s.game.Step();
    ASSERT_EQ(s.network().Showing(), AdFormat::Interstitial);
    s.CloseWhenAllowed();
    // Still 1: had the first continuation been kept after its run, closing this second
    // interstitial would have made it 2.
    EXPECT_EQ(s.weekStarts, 1);
    EXPECT_EQ(songStarts, 1);
}

TEST(AdsManagerTest, ARewardedClipClosedEarlyStillStartsTheWeek) {
    Session s;
    ASSERT_TRUE(s.manager->IsRewardedVideoAvailable());
    s.manager->ShowRewardedAds(s.WeekStart());
    s.game.Step();
    ASSERT_EQ(s.network().Showing(), AdFormat::Rewarded);
    s.game.StepSeconds(1);
    // Closed after one second of the clip; the week's start depends on the clip closing, not on
    // its being watched to the end.
    s.network().Close();
    s.game.Step();
    EXPECT_EQ(s.weekStarts, 1);
    EXPECT_FALSE(s.manager->HasPendingContinuation());
}

TEST(AdsManagerTest, ARewardedShowAsksForNoInterstitialAndTheOtherPathsDo) {
    Session s;
    // Counts the load requests so far by adding each comparison as 0 or 1. Start-up has already
    // made one, so the checks compare with a starting count and not with zero.
    const auto loadsBefore = [&] {
        int n = 0;
        for (const auto& entry : s.network().Journal()) n += entry == "LoadInterstitial";
        return n;
    };
    const int start = loadsBefore();
    s.manager->ShowRewardedAds(s.WeekStart());
    EXPECT_EQ(loadsBefore(), start);
    s.game.Step();
    s.network().Close();
    s.game.Step(2);
    s.manager->ShowInterstitialAd();
    // The count moves from 1 to 2 within the call itself, while the rewarded show before it left
    // the count alone.
    EXPECT_EQ(loadsBefore(), start + 1) << "the next one is asked for after every show attempt";
}

TEST(AdsManagerTest, BannerCallsGoStraightToTheNetwork) {
    Session s;
    // Start-up has already filled part of the journal, so only the entries after this position are
    // compared.
    const std::size_t start = s.network().Journal().size();
    s.manager->HideBanner();
    s.manager->HideBanner();  // no banner any more: asked all the same
    s.manager->ShowBanner();
    s.manager->ShowBanner();
    const std::vector<std::string> calls(s.network().Journal().begin() + static_cast<long>(start),
                                         s.network().Journal().end());
    EXPECT_EQ(calls, (std::vector<std::string>{"DestroyBanner", "DestroyBanner", "LoadBanner 320x50 bottom",
                                               "LoadBanner 320x50 bottom"}));
    s.game.Step();
    EXPECT_TRUE(s.network().BannerShown());
}

TEST(AdsManagerTest, TheAppGoingToTheBackgroundAndBackGoesToTheNetwork) {
    Session s;
    const std::size_t start = s.network().Journal().size();
    // Feeds one event as the whole input of a frame and then runs that frame, so each call stands
    // for one change reported by the system.
    auto deliver = [&](platform::render::InputEventType type) {
        platform::render::InputEvent event;
        event.type = type;
        const platform::render::InputEvent events[] = {event};
        platform::Input::BeginFrame(events);
        s.game.Engine().RunFrame();  // headless: no input hook, the state set above stays
    };
    deliver(platform::render::InputEventType::AppPaused);
    deliver(platform::render::InputEventType::AppPaused);  // no change, nothing to pass on
    deliver(platform::render::InputEventType::AppResumed);
    std::vector<std::string> calls;
    for (std::size_t i = start; i < s.network().Journal().size(); ++i) {
        // A prefix test that passes over whatever else the network logged in these frames. Three
        // deliveries must leave two entries, since the repeated pause changes nothing.
        if (s.network().Journal()[i].rfind("OnApplicationPause", 0) == 0) calls.push_back(s.network().Journal()[i]);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"OnApplicationPause true", "OnApplicationPause false"}));
}

TEST(AdsManagerTest, TheRewardedContinuationIsClearedOnceItRan) {
    Session s;
    s.manager->ShowRewardedAds(s.WeekStart());
    s.game.Step();
    s.network().Close();
    s.game.Step(2);
    ASSERT_EQ(s.weekStarts, 1);
    // Another clip closes (the network shows one of its own accord): the week is not started again.
    ASSERT_TRUE(s.network().IsRewardedVideoAvailable());
    // Called on the network directly, past the manager, so no new continuation is stored. If the
    // old one had been kept, this clip's closing would raise the count to 2.
    s.network().ShowRewardedVideo();
    s.game.Step();
    ASSERT_EQ(s.network().Showing(), AdFormat::Rewarded);
    s.network().Close();
    s.game.Step();
    EXPECT_EQ(s.weekStarts, 1);
}

TEST(AdsManagerTest, ANewShowRequestDropsAContinuationWhoseAdNeverOpened) {
    Session s(AdFill::Interstitial);
    // While this is set, a requested show neither opens nor fails, which leaves the continuation
    // pending.
    s.network().stallShows = true;
    s.manager->ShowRewardedAds(s.WeekStart());  // shown in place of a clip, never opens
    s.game.Step(3);
    ASSERT_TRUE(s.manager->HasPendingContinuation());
    s.manager->ShowInterstitialAd();  // the player went to free play instead
    // Dropped by the call itself, before any frame runs, so the ad that opens next has nothing
    // left to run.
    EXPECT_FALSE(s.manager->HasPendingContinuation());
    s.network().stallShows = false;
    s.game.Step();
    ASSERT_EQ(s.network().Showing(), AdFormat::Interstitial);
    s.CloseWhenAllowed();
    // Long enough for the five-second limit of the first request to expire as well, so neither the
    // closing nor the timer may start the old week.
    s.game.StepSeconds(10);
    EXPECT_EQ(s.weekStarts, 0) << "the old week's start is not run by the free-play interstitial";
}

TEST(AdsManagerTest, AShowFailureRunsTheContinuationOnce) {
    Session s(AdFill::Failing);
    ASSERT_TRUE(s.manager->IsRewardedVideoAvailable()) << "a failing network still says it has one";
    s.manager->ShowRewardedAds(s.WeekStart());
    // The failure is reported in a later frame and not inside the call, so the count is still 0
    // here and becomes 1 after one step.
    EXPECT_EQ(s.weekStarts, 0);
    s.game.Step();
    EXPECT_EQ(s.weekStarts, 1);
    s.game.StepSeconds(10);
    EXPECT_EQ(s.weekStarts, 1) << "the backstop does not run it again";
    EXPECT_NE(s.game.Game().LogText().find("the ad failed to show"), std::string::npos);
}

TEST(AdsManagerTest, AnAdThatDoesNotOpenWithinFiveSecondsLetsTheWeekGoOn) {
    Session s;
    s.network().stallShows = true;
    s.manager->ShowRewardedAds(s.WeekStart());
    // The two waits fall on either side of the limit: at 4.9 seconds the week is still held, at
    // 5.2 it has started.
    s.game.StepSeconds(4.9);
    EXPECT_EQ(s.weekStarts, 0);
    s.game.StepSeconds(0.3);
    EXPECT_EQ(s.weekStarts, 1);
    // The network wakes up late: its ad shows, and closing it starts nothing more.
    s.network().stallShows = false;
    s.game.Step();
    ASSERT_EQ(s.network().Showing(), AdFormat::Rewarded);
    s.network().Close();
    s.game.Step();
    EXPECT_EQ(s.weekStarts, 1);
}

// Every way a week's start can go runs it exactly once, however the frames go on afterwards.
TEST(AdsManagerTest, TheWeekStartsExactlyOnceInEveryPath) {
    struct Path {
        const char* name;
        AdFill fill;
        bool stall;
        bool closeEarly;
        bool showAdsOff;
    };
    const Path paths[] = {
        {"nothing available", AdFill::None, false, false, false},
        {"interstitial in place", AdFill::Interstitial, false, false, false},
        {"rewarded watched", AdFill::Rewarded, false, false, false},
        {"rewarded closed early", AdFill::All, false, true, false},
        {"show failed", AdFill::Failing, false, false, false},
        {"never opened", AdFill::All, true, false, false},
        {"banner only", AdFill::Banner, false, false, false},
        {"show ads off", AdFill::All, false, false, true},
    };
    // Each path gets a fresh session and goes through the same steps, so the cases differ only in
    // the inventory and the three flags.
    for (const Path& path : paths) {
        Session s(path.fill);
        if (path.showAdsOff) s.manager->SetShowAds(false);
        s.network().stallShows = path.stall;
        s.manager->ShowRewardedAds(s.WeekStart());
        s.game.Step();
        // Skipped where no ad opened: with nothing to show, after a failure, while stalled or with
        // ads off.
        if (s.network().Showing()) {
            if (!path.closeEarly) s.game.StepSeconds(4);
            s.network().Close();
            s.game.Step();
            s.network().Close();  // a second press changes nothing
        }
        // Outlasts the five-second limit, which is what starts the week in the path whose ad never
        // opened.
        s.game.StepSeconds(8);
        // Lifting the stall lets a held-back ad open late; it is then closed too, and must not
        // start the week a second time.
        s.network().stallShows = false;
        s.game.Step();
        if (s.network().Showing()) {
            s.game.StepSeconds(4);
            s.network().Close();
        }
        s.game.StepSeconds(8);
        // Checked only after all the waiting, so a start that never came and one that came twice
        // both fail, with the path's name in the message.
        EXPECT_EQ(s.weekStarts, 1) << path.name;
        EXPECT_FALSE(s.manager->HasPendingContinuation()) << path.name;
    }
}

TEST(AdsManagerTest, WithShowAdsOffNoAdShowsAndTheBannerGoes) {
    Session s;
    ASSERT_TRUE(s.network().BannerShown());
    // Through the manager the banner goes within the call. Writing the option directly, as further
    // down, takes effect once a frame has run.
    s.manager->SetShowAds(false);
    EXPECT_FALSE(s.network().BannerShown());
    EXPECT_FALSE(ads::AdsOptions::ShowAds());
    ads::AdsOptions::showAds = true;
    s.game.Step();
    s.manager->ShowBanner();
    s.game.Step();
    ASSERT_TRUE(s.network().BannerShown());
    ads::AdsOptions::showAds = false;  // as the options panel's toggle does
    s.game.Step();
    EXPECT_FALSE(s.network().BannerShown()) << "the banner goes with the option";
    s.manager->ShowBanner();
    s.manager->ShowInterstitialAd();
    s.manager->ShowRewardedAds(s.WeekStart());
    // With ads off the request goes straight to the continuation, though the inventory is full.
    EXPECT_EQ(s.weekStarts, 1);
    s.game.Step(3);
    EXPECT_FALSE(s.network().Showing());
    EXPECT_FALSE(s.network().BannerShown());
    // Availability follows the option and not the network's stock, so callers see no ad to offer.
    EXPECT_FALSE(s.manager->IsRewardedVideoAvailable());
    EXPECT_FALSE(s.manager->IsInterstitialAdsAvailable());
}

TEST(AdsManagerTest, TheInventoryComesFromTheCommandLineOrTheSetting) {
    // No manager is created here, as only the options are under test.
    testing_support::HeadlessGame game;
    EXPECT_EQ(ads::AdsOptions::Fill(), AdFill::All);
    ads::AdsOptions::adsFill = static_cast<int>(AdFill::Rewarded);
    EXPECT_EQ(ads::AdsOptions::Fill(), AdFill::Rewarded);
    ads::AdsOptions::OverrideFill(AdFill::Failing);
    // The override wins over the stored setting without changing it: once it is cleared with
    // nullopt, the rewarded inventory set before comes back.
    EXPECT_EQ(ads::AdsOptions::Fill(), AdFill::Failing);
    ads::AdsOptions::OverrideFill(std::nullopt);
    EXPECT_EQ(ads::AdsOptions::Fill(), AdFill::Rewarded);
}

TEST(AdsManagerTest, AMalformedKeyLeavesTheGameWithoutAdsAndEveryWeekStarts) {
    AdFixtureSetup setup;
    // Eight characters long, so it has the right length for a key and fails only because they are
    // not hexadecimal digits.
    setup.appKeyAndroid = "not-hex!";
    Session s(AdFill::All, setup);
    EXPECT_FALSE(s.network().IsInitialized());
    EXPECT_FALSE(s.network().BannerShown());
    s.manager->ShowRewardedAds(s.WeekStart());
    // The network was never initialised, so the week starts inside the call, just as when nothing
    // is available.
    EXPECT_EQ(s.weekStarts, 1);
}

}  // namespace
