/*
 * Drives the ad network through whole shows in a stepped game and checks what the player, the
 * listener and the engine see. Requests such as a load or a show are answered in a later step, so
 * the tests ask, step, and only then look; closing takes effect at once. Most tests start from
 * Started, which has a key accepted and the first ads requested, and compare the Recorder's event
 * list in order. While a full-screen ad is up the engine is paused and the sound lowered, and both
 * go back to what they were before. The last part shows the same calls as operations that a
 * routine can await or be asked to stop.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/ads/AdLayer.h"
#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdSetup.h"
#include "platform/render/InputEvent.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "platform/ads/AdFixture.h"
#include "platform/audio/AudioSystem.h"

namespace {

using platform::ads::AdFill;
using platform::ads::AdFormat;
using platform::ads::AdNetwork;
using testing_support::AdFixtureSetup;
using testing_support::AdGame;

// Writes down every event the network delivers, in order.
struct Recorder : platform::ads::AdListener {
    // Compared as a whole list, so an extra, missing or misplaced event fails a test just as a
    // wrong one does.
    std::vector<std::string> events;
    void OnInterstitialAdOpened() override { events.push_back("interstitial opened"); }
    void OnInterstitialAdClosed() override { events.push_back("interstitial closed"); }
    void OnRewardedVideoAdOpened() override { events.push_back("rewarded opened"); }
    // The reward flag is written into the text, so a close with a reward and one without can't be
    // mistaken for each other.
    void OnRewardedVideoAdClosed(bool rewarded) override {
        events.push_back(rewarded ? "rewarded closed with reward" : "rewarded closed without reward");
    }
    void OnRewardedVideoAdRewarded() override { events.push_back("rewarded"); }
    void OnAdShowFailed(AdFormat format, const std::string&) override {
        events.push_back(std::string(platform::ads::AdFormatName(format)) + " show failed");
    }
    void OnBannerAdLoaded() override { events.push_back("banner loaded"); }
    void OnBannerAdLoadFailed(const std::string&) override { events.push_back("banner failed"); }
};

// A network initialised on the fixture's account, listening, with its first loads done.
struct Started {
    explicit Started(const AdFixtureSetup& setup = {}, AdFill fill = AdFill::All) : game(setup) {
        // The fill and the listener are set before Init, so the first loads are already answered
        // under that fill and no early event is missed.
        network().SetFill(fill);
        network().SetListener(&recorder);
        EXPECT_TRUE(network().Init(setup.appKeyAndroid));
        // Only the interstitial is asked for here; the rewarded clip is fetched by the network
        // itself. The two steps give both time to arrive.
        network().LoadInterstitial();
        game.Step(2);
    }
    AdNetwork& network() { return game.Network(); }
    AdGame game;
    Recorder recorder;
};

TEST(AdNetworkTest, TheApplicationKeyMustBeEightHexadecimalDigits) {
    struct Case {
        const char* key;
        bool valid;
    };
    // Letters count in either case. The wrong keys are one digit short, one too long, holding a
    // letter past f, and one of the right length whose first character is a space, so a check of
    // the length alone would not do.
    const Case cases[] = {{"1f3a9c07", true}, {"1F3A9C07", true}, {"00000000", true}, {"1f3a9c0", false},
                          {"1f3a9c070", false}, {"1f3a9c0g", false}, {"", false}, {" 1f3a9c0", false}};
    for (const Case& c : cases) EXPECT_EQ(platform::ads::IsValidAppKey(c.key), c.valid) << c.key;

    AdGame game;
    EXPECT_FALSE(game.Network().Init("1f3a9c0g"));
    // Loading after a refused Init must be harmless: nothing becomes ready, and the reason stands
    // in the log.
    game.Network().LoadInterstitial();
    game.Step(3);
    EXPECT_FALSE(game.Network().IsInitialized());
    EXPECT_FALSE(game.Network().IsInterstitialReady());
    EXPECT_FALSE(game.Network().IsRewardedVideoAvailable());
    EXPECT_NE(game.Game().LogText().find("not 8 hexadecimal digits"), std::string::npos);
}

TEST(AdNetworkTest, AKeyOfAnotherAccountServesNothing) {
    AdGame game;
    // Init returns true because the key is well formed. Whether it belongs to the account is
    // settled later, so the refusal shows in IsInitialized and in the log, not in the return
    // value.
    ASSERT_TRUE(game.Network().Init("0badc0de"));
    game.Network().LoadInterstitial();
    game.Step(3);
    EXPECT_FALSE(game.Network().IsInitialized());
    EXPECT_FALSE(game.Network().IsInterstitialReady());
    EXPECT_NE(game.Game().LogText().find("is not one of this content's ad setup"), std::string::npos);
}

TEST(AdNetworkTest, EitherKeyOfTheAccountInitialises) {
    // A fresh game for each key, so the second can't pass on the state left by the first.
    for (const char* key : {"1f3a9c07", "7BE20D54"}) {
        AdGame game;
        ASSERT_TRUE(game.Network().Init(key));
        game.Network().LoadInterstitial();
        game.Step(2);
        EXPECT_TRUE(game.Network().IsInitialized()) << key;
        EXPECT_TRUE(game.Network().IsInterstitialReady()) << key;
    }
}

TEST(AdNetworkTest, TheSelfCheckSaysWhatTheSetupLacks) {
    AdGame game;
    // The untouched fixture has no problems, so the four counted below all come from the changes
    // made here.
    EXPECT_TRUE(game.Network().ValidateIntegration().empty());

    // Four faults in all: this missing picture, a key of five digits, a clip length of 0 and a
    // banner path that climbs out of the content folder.
    platform::Files::Delete(game.ContentRoot() / "art/ads/i1.png");
    AdFixtureSetup bad;
    bad.appKeyIos = "12345";
    bad.rewardedSeconds = 0;
    std::string json = testing_support::AdSetupJson(bad);
    // The search text must match what AdSetupJson writes, character for character. If the
    // fixture's banner list changes, find returns npos and replace throws std::out_of_range.
    json.replace(json.find("\"banners\":[\"art/ads/b0.png\",\"art/ads/b1.png\"]"),
                 std::string("\"banners\":[\"art/ads/b0.png\",\"art/ads/b1.png\"]").size(), "\"banners\":[\"../b.png\"]");
    // The setup is rewritten while the game is running, so the check has to read the file anew on
    // each call.
    platform::Files::WriteText(game.ContentRoot() / "ads/setup.json", json);
    const auto problems = game.Network().ValidateIntegration();
    const std::string all = [&] {
        std::string text;
        for (const auto& p : problems) text += p + "\n";
        return text;
    }();
    EXPECT_EQ(problems.size(), 4u) << all;
    EXPECT_NE(all.find("\"appKeyIos\" must be 8 hexadecimal digits"), std::string::npos) << all;
    EXPECT_NE(all.find("\"rewardedSeconds\" must be above 0"), std::string::npos) << all;
    EXPECT_NE(all.find("\"../b.png\" is not a relative path"), std::string::npos) << all;
    EXPECT_NE(all.find("i1.png"), std::string::npos) << all;

    // Without the file there is one problem and no further ones about the fields it would have
    // held.
    platform::Files::Delete(game.ContentRoot() / "ads/setup.json");
    ASSERT_EQ(game.Network().ValidateIntegration().size(), 1u);
    EXPECT_EQ(game.Network().ValidateIntegration().front(), "ads/setup.json is missing");
}

TEST(AdNetworkTest, AnInterstitialOpensHoldsTheGameAndClosesAfterItsCountdown) {
    Started s;
    AdNetwork& network = s.network();
    ASSERT_TRUE(network.IsInterstitialReady());
    network.ShowInterstitial();
    EXPECT_FALSE(network.Showing()) << "a show opens at the network's next step";
    s.game.Step();
    ASSERT_EQ(network.Showing(), AdFormat::Interstitial);
    EXPECT_EQ(s.recorder.events, std::vector<std::string>{"interstitial opened"});
    EXPECT_TRUE(s.game.Engine().IsPaused()) << "the game stands under the ad";
    EXPECT_FALSE(network.IsInterstitialReady()) << "the shown creative is used up";

    EXPECT_FALSE(network.CanClose());
    // Stepping after the refused Close shows that it was not kept for later either: the ad stays
    // up.
    network.Close();
    s.game.Step();
    EXPECT_EQ(network.Showing(), AdFormat::Interstitial) << "closing is refused during the countdown";

    // The fixture's countdown is 2 s, and CanClose turns true once it has run out.
    s.game.StepSeconds(2.0);
    EXPECT_TRUE(network.CanClose());
    network.Close();
    EXPECT_FALSE(network.Showing());
    s.game.Step();
    EXPECT_EQ(s.recorder.events, (std::vector<std::string>{"interstitial opened", "interstitial closed"}));
    EXPECT_FALSE(s.game.Engine().IsPaused());

    // The shown interstitial is gone, so the next one has to be loaded before it is ready again.
    network.LoadInterstitial();
    s.game.Step(2);
    EXPECT_TRUE(network.IsInterstitialReady());
}

TEST(AdNetworkTest, TheCountdownReadsInWholeSecondsAndTheCloseButtonClosesThroughThePointer) {
    Started s;
    AdNetwork& network = s.network();
    network.ShowInterstitial();
    s.game.Step();
    auto* layer = s.game.Engine().FindObject("Ad Layer")->GetComponent<platform::ads::AdLayer>();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->CountdownText(), "Ad - close in 2 s");
    s.game.StepSeconds(1.0);
    EXPECT_EQ(layer->CountdownText(), "Ad - close in 1 s");

    // Everything under the ad is out of the pointer's reach: the topmost target anywhere on
    // screen belongs to the ad's layer.
    for (platform::Vector2 point : {platform::Vector2{640, 360}, platform::Vector2{20, 700}, platform::Vector2{1200, 650}}) {
        // The points are the middle of the 1280 × 720 screen and two places near its lower
        // corners, so a layer that covers only the middle would be caught.
        platform::Graphic* hit = platform::UiSystem::TargetAt(point);
        ASSERT_NE(hit, nullptr);
        // The hit may be any graphic within the ad, so the layer is looked for among its parents
        // too.
        EXPECT_NE(hit->gameObject().GetComponentInParent<platform::ads::AdLayer>(), nullptr);
    }

    // Presses and releases on the button's centre within one input frame. The rectangle is read
    // anew at each click, so the click follows the button if the layout moves it.
    auto click = [&] {
        const platform::render::RectF rect = layer->CloseButton()->ScreenRect();
        const platform::Vector2 centre{rect.x + rect.w / 2, rect.y + rect.h / 2};
        const platform::render::InputEvent events[] = {
            platform::render::PointerEvent(platform::render::InputEventType::PointerDown, 0, centre),
            platform::render::PointerEvent(platform::render::InputEventType::PointerUp, 0, centre)};
        platform::Input::BeginFrame(events);
    };
    click();
    EXPECT_TRUE(network.Showing()) << "the button does nothing during the countdown";
    s.game.StepSeconds(1.0);
    click();
    // Checked without a step in between: the click itself closes the ad.
    EXPECT_FALSE(network.Showing());
}

TEST(AdNetworkTest, PacingAllowsOneInterstitialPerIntervalAndNoneInTheFirstMinute) {
    AdFixtureSetup setup;
    setup.firstAfterSeconds = 60;
    setup.intervalSeconds = 180;
    Started s(setup);
    AdNetwork& network = s.network();
    // Events don't matter here, only readiness at given times.
    network.SetListener(nullptr);
    // Seconds of play at which the network is asked, and whether it has one to show.
    struct Ask {
        double atSeconds;
        bool ready;
    };
    // The first ad may come after 60 s, so 59 fails and 61 passes. The next may come 180 s after
    // that show: 61 + 180 = 241, so 240 fails and 242 passes.
    const Ask asks[] = {{10, false}, {59, false}, {61, true}, {100, false}, {240, false}, {242, true}};
    for (const Ask& ask : asks) {
        // Steps only the difference to the network's own play clock, so the time taken by a show
        // does not push the later asks back.
        s.game.StepSeconds(ask.atSeconds - network.PlaySeconds());
        network.LoadInterstitial();
        s.game.Step();
        EXPECT_EQ(network.IsInterstitialReady(), ask.ready) << "at " << network.PlaySeconds() << " s";
        if (!ask.ready) continue;
        network.ShowInterstitial();
        // 2.1 s covers the opening step and the 2 s countdown, so that the Close below is
        // accepted.
        s.game.StepSeconds(2.1);
        network.Close();
        ASSERT_FALSE(network.Showing());
    }
}

TEST(AdNetworkTest, AShowHeldBackByPacingFails) {
    AdFixtureSetup setup;
    setup.firstAfterSeconds = 60;
    Started s(setup);
    // Nothing was ready because of the 60 s wait. The listener still hears of the failure, so a
    // caller waiting for the ad is not left hanging.
    s.network().ShowInterstitial();
    s.game.Step();
    EXPECT_FALSE(s.network().Showing());
    EXPECT_EQ(s.recorder.events, std::vector<std::string>{"interstitial show failed"});
}

TEST(AdNetworkTest, ARewardedClipClosedEarlyEarnsNothingAndOneWatchedToItsEndDoes) {
    Started s;
    AdNetwork& network = s.network();
    ASSERT_TRUE(network.IsRewardedVideoAvailable());
    network.ShowRewardedVideo();
    s.game.Step();
    ASSERT_EQ(network.Showing(), AdFormat::Rewarded);
    EXPECT_TRUE(network.CanClose()) << "a rewarded clip can be closed at once";
    // One second is short of the clip's end, so the close carries no reward.
    s.game.StepSeconds(1.0);
    network.Close();
    s.game.Step();
    EXPECT_EQ(s.recorder.events, (std::vector<std::string>{"rewarded opened", "rewarded closed without reward"}));

    s.game.Step(2);
    ASSERT_TRUE(network.IsRewardedVideoAvailable()) << "the network keeps a clip ready by itself";
    s.recorder.events.clear();
    // With client-side callbacks off there is no separate "rewarded" event, but the close still
    // says that the reward was earned. With them on, below, the event comes before the close.
    network.SetClientSideCallbacks(false);
    network.ShowRewardedVideo();
    // 3.5 s covers the opening step and the whole clip.
    s.game.StepSeconds(3.5);
    network.Close();
    s.game.Step();
    EXPECT_EQ(s.recorder.events, (std::vector<std::string>{"rewarded opened", "rewarded closed with reward"}));

    // Two steps let the network fetch the next clip; clearing the list then leaves only the events
    // of the coming show.
    s.game.Step(2);
    s.recorder.events.clear();
    network.SetClientSideCallbacks(true);
    network.ShowRewardedVideo();
    s.game.StepSeconds(3.5);
    network.Close();
    s.game.Step();
    EXPECT_EQ(s.recorder.events,
              (std::vector<std::string>{"rewarded opened", "rewarded", "rewarded closed with reward"}));
}

TEST(AdNetworkTest, TheFillSaysWhatIsServed) {
    struct Case {
        AdFill fill;
        bool banner, interstitial, rewarded;
    };
    const Case cases[] = {{AdFill::None, false, false, false},         {AdFill::Banner, true, false, false},
                          {AdFill::Interstitial, false, true, false},  {AdFill::Rewarded, false, false, true},
                          {AdFill::All, true, true, true}};
    for (const Case& c : cases) {
        Started s({}, c.fill);
        // The banner has to be asked for, as Started requests none; under a fill without banners
        // it simply never shows.
        s.network().LoadBanner(platform::ads::BannerSize::Standard(), platform::ads::BannerPosition::Bottom);
        s.game.Step(2);
        const std::string name(platform::ads::AdFillName(c.fill));
        EXPECT_EQ(s.network().BannerShown(), c.banner) << name;
        EXPECT_EQ(s.network().IsInterstitialReady(), c.interstitial) << name;
        EXPECT_EQ(s.network().IsRewardedVideoAvailable(), c.rewarded) << name;
        // Each name must parse back to the fill it came from, while an unknown one gives an empty
        // result.
        EXPECT_EQ(platform::ads::ParseAdFill(name), c.fill);
    }
    EXPECT_FALSE(platform::ads::ParseAdFill("most"));
}

TEST(AdNetworkTest, AFailingNetworkReportsAdsAvailableThenFailsEveryShowAndBanner) {
    Started s({}, AdFill::Failing);
    AdNetwork& network = s.network();
    ASSERT_TRUE(network.IsInterstitialReady());
    ASSERT_TRUE(network.IsRewardedVideoAvailable());
    // A step follows each request, so the failures arrive one by one and in the order asked.
    network.ShowInterstitial();
    s.game.Step();
    network.ShowRewardedVideo();
    s.game.Step();
    network.LoadBanner(platform::ads::BannerSize::Standard(), platform::ads::BannerPosition::Bottom);
    s.game.Step();
    EXPECT_FALSE(network.Showing());
    EXPECT_FALSE(network.BannerShown());
    EXPECT_EQ(s.recorder.events,
              (std::vector<std::string>{"interstitial show failed", "rewarded show failed", "banner failed"}));
    // A failed show must not leave the game paused.
    EXPECT_FALSE(s.game.Engine().IsPaused());
}

TEST(AdNetworkTest, TheBannerIsTheStandardSizeAtTheBottomUntilDestroyed) {
    Started s;
    AdNetwork& network = s.network();
    network.DestroyBanner();  // none yet: nothing happens
    network.LoadBanner(platform::ads::BannerSize::Standard(), platform::ads::BannerPosition::Bottom);
    EXPECT_FALSE(network.BannerShown()) << "shown once it has loaded";
    s.game.Step();
    ASSERT_TRUE(network.BannerShown());
    auto* banner = s.game.Engine().FindObject("Ad Banner")->GetComponent<platform::RectTransform>();
    // On a screen 1280 wide the middle is at 640, and a bottom edge at y + h = 720 is the screen's
    // lower edge.
    const platform::render::RectF rect = banner->ScreenRect();
    EXPECT_FLOAT_EQ(rect.w, 640);
    EXPECT_FLOAT_EQ(rect.h, 100);
    EXPECT_FLOAT_EQ(rect.y + rect.h, 720) << "it sits on the bottom edge";
    EXPECT_FLOAT_EQ(rect.x + rect.w / 2, 640);
    EXPECT_FALSE(s.game.Engine().IsPaused()) << "a banner holds nothing";

    network.DestroyBanner();
    EXPECT_FALSE(network.BannerShown());
    // Two loads in the same frame each report back: one event from the first banner and two from
    // here make three, though a single banner is on screen.
    network.LoadBanner(platform::ads::BannerSize::Standard(), platform::ads::BannerPosition::Bottom);
    network.LoadBanner(platform::ads::BannerSize::Standard(), platform::ads::BannerPosition::Bottom);
    s.game.Step();
    EXPECT_TRUE(network.BannerShown());
    EXPECT_EQ(s.recorder.events, (std::vector<std::string>{"banner loaded", "banner loaded", "banner loaded"}));
}

TEST(AdNetworkTest, TheAdLayerOutlivesSceneLoadsAndDrawsAboveEveryScene) {
    Started s;
    s.game.Engine().RegisterScene(0, "Menu", [](platform::Engine&) {});
    s.network().LoadBanner(platform::ads::BannerSize::Standard(), platform::ads::BannerPosition::Bottom);
    // The banner is asked for before the scene change, so it has to come through the change of
    // scene.
    s.game.Engine().LoadScene(0);
    s.game.Step(2);
    EXPECT_TRUE(s.network().BannerShown());
    auto* layer = s.game.Engine().FindObject("Ad Layer");
    ASSERT_NE(layer, nullptr);
    EXPECT_GT(layer->GetComponent<platform::Canvas>()->sortingOrder, 1000) << "above the loading screen";
}

TEST(AdNetworkTest, AnAppInTheBackgroundStopsTheCountdown) {
    Started s;
    s.network().ShowInterstitial();
    s.game.Step();
    s.network().OnApplicationPause(true);
    // 5 s would be more than enough for the 2 s countdown, but none of it counts while the app is
    // in the background.
    s.game.StepSeconds(5);
    EXPECT_FALSE(s.network().CanClose());
    s.network().OnApplicationPause(false);
    s.game.StepSeconds(2.1);
    EXPECT_TRUE(s.network().CanClose());
}

TEST(AdNetworkTest, AStalledNetworkNeverOpensTheShow) {
    Started s;
    // A stalled show is neither opened nor failed; the request stays waiting and goes through once
    // the stall is lifted.
    s.network().stallShows = true;
    s.network().ShowInterstitial();
    s.game.StepSeconds(10);
    EXPECT_FALSE(s.network().Showing());
    s.network().stallShows = false;
    s.game.Step();
    EXPECT_EQ(s.network().Showing(), AdFormat::Interstitial) << "a late open still opens";
}

}  // namespace

namespace {

// A scene object that counts its frames and the routine steps it gets.
struct Ticker : platform::Component {
    // Grows by one for each frame the object is run, so it stands still while the engine is
    // paused.
    int frames = 0;
    void OnFrame() override { ++frames; }
};

TEST(AdNetworkTest, TheSceneStandsUnderAFullScreenAdAlsoWhenAnotherSceneLoadsUnderIt) {
    Started s;
    s.game.Engine().RegisterScene(1, "Song", [](platform::Engine& engine) {
        engine.CreateObject("Stage").AddComponent<Ticker>();
    });
    auto& before = s.game.Engine().CreateObject("Menu Stage").AddComponent<Ticker>();
    s.game.Step(2);
    // Shows that the ticker counts in a running game; otherwise the low count under the ad would
    // prove nothing.
    const int running = before.frames;
    EXPECT_GT(running, 0);

    s.network().ShowInterstitial();
    s.game.Engine().LoadScene(1);  // the free-play start: the song scene loads under the ad
    s.game.Step(5);
    ASSERT_EQ(s.network().Showing(), AdFormat::Interstitial);
    // The stage can only be looked up after the steps, since the scene's builder creates it during
    // the load.
    Ticker* stage = s.game.Engine().FindObject("Stage")->GetComponent<Ticker>();
    EXPECT_TRUE(s.game.Engine().IsPaused());
    // One frame is allowed, as the scene may run once before the pause reaches it.
    EXPECT_LE(stage->frames, 1) << "the new scene stands from its first frames";
    s.game.StepSeconds(2.1);
    s.network().Close();
    s.game.Step(3);
    EXPECT_FALSE(s.game.Engine().IsPaused()) << "the scene loaded under the ad is not left paused";
    EXPECT_GE(stage->frames, 3);
}

TEST(AdNetworkTest, AGamePausedBeforeTheAdIsStillPausedAfterIt) {
    Started s;
    // Closing the ad must put back the earlier pause, not just clear it. The countdown also has to
    // run in a game that was already paused.
    s.game.Engine().SetPaused(true);  // the song's pause screen
    s.network().ShowInterstitial();
    s.game.StepSeconds(2.5);
    s.network().Close();
    s.game.Step();
    EXPECT_TRUE(s.game.Engine().IsPaused());
}

TEST(AdNetworkTest, TheSoundUnderAnAdIsDuckedAndComesBack) {
    Started s;
    platform::audio::AudioSystem audio;
    audio.Open(platform::audio::AudioMode::Clock);
    // 0.8 and not full volume, so that going back to a fixed 1.0 would be noticed.
    audio.GetMixer().SetMasterVolume(0.8f);
    s.network().ShowRewardedVideo();
    s.game.Step();
    EXPECT_LT(audio.GetMixer().MasterVolume(), 0.2f);
    s.network().Close();
    // No step after Close: the volume comes back in the same call.
    EXPECT_FLOAT_EQ(audio.GetMixer().MasterVolume(), 0.8f);
}

// A routine that shows a clip and waits for it, as a cutscene could.
struct Watcher : platform::Component {
    platform::ads::AdNetwork* network = nullptr;
    // Empty until the routine gets past its co_await, which lets a test tell "still waiting" from
    // "finished with a failure".
    std::optional<platform::OperationResult<platform::ads::AdOutcome>> result;
    platform::RoutineId id = 0;
    // Keeps the id, which RequestRoutineStop needs later.
    void Start(bool rewarded) { id = StartRoutine(Watch(rewarded), "watch an ad"); }
    platform::Routine Watch(bool rewarded) {
        // Both kinds of show return the same operation type, so one routine serves both. The
        // network pointer must be set before Start.
        platform::Operation<platform::ads::AdOutcome> show =
            rewarded ? network->ShowRewardedVideo() : network->ShowInterstitial();
        result = co_await show;
    }
};

TEST(AdNetworkTest, AShowIsAnOperationARoutineAwaits) {
    Started s;
    auto& watcher = s.game.Engine().CreateObject("Watcher").AddComponent<Watcher>();
    watcher.network = &s.network();
    // The ad pauses the engine, so a routine that stopped with the scene would not see the ad
    // close.
    watcher.gameObject().SetProcessMode(platform::ProcessMode::Always);

    watcher.Start(true);
    s.game.StepSeconds(3.5);
    // Even with the clip played to its end, the operation finishes only when the ad is closed.
    EXPECT_FALSE(watcher.result) << "it waits while the clip runs";
    s.network().Close();
    s.game.Step();
    ASSERT_TRUE(watcher.result);
    ASSERT_TRUE(watcher.result->Succeeded());
    EXPECT_EQ(watcher.result->Value(), platform::ads::AdOutcome::Rewarded);

    // A polite stop (a skip) closes a rewarded clip at once, without its reward.
    s.game.Step(2);
    // Clears the first outcome so that it can't be taken for that of the next show.
    watcher.result.reset();
    watcher.Start(true);
    s.game.Step(2);
    ASSERT_EQ(s.network().Showing(), AdFormat::Rewarded);
    watcher.RequestRoutineStop(watcher.id);
    s.game.Step(2);
    EXPECT_FALSE(s.network().Showing());

    // An interstitial asked to stop closes once its countdown allows it.
    s.network().LoadInterstitial();
    s.game.Step(2);
    watcher.result.reset();
    watcher.Start(false);
    s.game.Step();
    ASSERT_EQ(s.network().Showing(), AdFormat::Interstitial);
    // The request comes during the countdown and is held: five steps later the ad is still up, and
    // after 2 s more it closes without any call to Close.
    watcher.RequestRoutineStop(watcher.id);
    s.game.Step(5);
    EXPECT_TRUE(s.network().Showing());
    s.game.StepSeconds(2);
    EXPECT_FALSE(s.network().Showing());
}

TEST(AdNetworkTest, AShowThatCannotHappenIsAFailedOperation) {
    Started s({}, AdFill::None);
    const auto refused = s.network().ShowRewardedVideo();
    // The refusal is known at once, without a step. Result is read only after IsDone has been
    // confirmed.
    ASSERT_TRUE(refused.IsDone());
    EXPECT_TRUE(refused.Result().Failed());
    EXPECT_NE(refused.Result().Error().find("no rewarded clip"), std::string::npos);
}

}  // namespace
