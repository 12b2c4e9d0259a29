#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Object.h"
#include "platform/Operation.h"
#include "platform/ads/AdCreatives.h"
#include "platform/ads/AdSetup.h"
#include "platform/assets/AssetPacks.h"

namespace platform {
class Engine;
class GameObject;
class Image;
class Text;
}  // namespace platform

namespace platform::ads {

class AdLayer;

enum class AdFormat { Banner, Interstitial, Rewarded };
std::string_view AdFormatName(AdFormat format);

// What the network has to serve this session: its inventory. "Failing" reports every format
// available, then fails every show and every banner load, as a network in trouble does.
enum class AdFill { None, Banner, Interstitial, Rewarded, All, Failing };
std::optional<AdFill> ParseAdFill(std::string_view text);  // "none", "banner", ... "failing"
std::string_view AdFillName(AdFill fill);

// Banner sizes in density-independent points, as networks state them.
struct BannerSize {
    float width = 320;
    float height = 50;
    static constexpr BannerSize Standard() { return {320, 50}; }
};
enum class BannerPosition { Bottom, Top };

// How a full-screen ad ended: closed, or (a rewarded clip watched to its end) with its reward.
enum class AdOutcome { Closed, Rewarded };

// The network's events. They are delivered at the network's next step (the per-frame phase of
// the same or the next frame), never inside the call that caused them, as a real network's
// callbacks arrive on the main thread later.
class AdListener {
public:
    virtual ~AdListener() = default;
    virtual void OnInterstitialAdOpened() {}
    virtual void OnInterstitialAdClosed() {}
    virtual void OnRewardedVideoAdOpened() {}
    // `rewarded`: the clip ran to its end before it was closed.
    virtual void OnRewardedVideoAdClosed(bool /*rewarded*/) {}
    // Only with client-side callbacks on.
    virtual void OnRewardedVideoAdRewarded() {}
    virtual void OnAdShowFailed(AdFormat /*format*/, const std::string& /*reason*/) {}
    virtual void OnBannerAdLoaded() {}
    virtual void OnBannerAdLoadFailed(const std::string& /*reason*/) {}
};

// The client of our own house-ad network. It serves the content's creatives (ads/setup.json)
// with the shape of a real network's client: initialise with an application key, load and show
// interstitials, rewarded clips whose availability is the network's own business, a banner, and
// events for what happened. Ads draw on a canvas of their own above every scene; a full-screen
// ad takes the pointer from everything under it and holds the game (its time and its sound)
// until it is closed. Pacing is the network's: at most one interstitial per interval and none
// early in a session. Frame loop only.
class AdNetwork {
public:
    AdNetwork();
    ~AdNetwork();
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    // The process's one client (the statics reset gives a fresh one).
    static AdNetwork& Shared();

    // --- inventory (a setting, the command line, tests) -------------------------------------
    void SetFill(AdFill fill) { fill_ = fill; }
    AdFill Fill() const { return fill_; }
    // Shows are accepted but never open: a network that hangs (tests of the backstops).
    bool stallShows = false;
    // While an ad is up: holds or releases the game under it. The default pauses the engine
    // (the scene stands, the ad layer runs on) and ducks the mixer's master volume.
    std::function<void(bool held)> holdGame;

    // --- the client's operations ----------------------------------------------------------
    // What is missing from the content's ad setup; empty when the integration is complete.
    std::vector<std::string> ValidateIntegration();
    // Checks the key's form (8 hexadecimal digits) and starts reading the account (the setup
    // record) on the catalogue's worker; the key must be one of the account's. False, with a
    // warning in the log, when the key is malformed: the client then serves nothing.
    bool Init(std::string_view appKey);
    bool IsInitialized() const { return initialised_ && !accountFailed_; }
    // Initialised and every load started so far has finished (or initialisation failed): what
    // is available now is what the network has.
    bool IsSettled() const;
    void LoadInterstitial();
    // Loaded, in inventory and not held back by pacing.
    bool IsInterstitialReady() const;
    // A show is also an operation a routine can await: it ends when the ad closes, fails when
    // it cannot be shown, and a polite stop closes the ad as soon as it may be closed (a stop
    // before it opened calls the show off). The events are raised all the same.
    Operation<AdOutcome> ShowInterstitial();
    bool IsRewardedVideoAvailable() const;
    Operation<AdOutcome> ShowRewardedVideo();
    void LoadBanner(BannerSize size, BannerPosition position);
    void DestroyBanner();
    void OnApplicationPause(bool paused);
    void SetClientSideCallbacks(bool on);
    void SetListener(AdListener* listener);

    // --- what is on screen (the ad layer, tests, tools) --------------------------------------
    std::optional<AdFormat> Showing() const;
    bool BannerShown() const;
    // The picture path of the banner on screen; empty when none shows.
    const std::string& ShownBannerPicture() const;
    // Seconds left before the interstitial can be closed or the rewarded clip earns its reward.
    double CountdownSeconds() const { return countdown_; }
    bool CanClose() const;
    // What the close button does; ignored while the ad cannot be closed.
    void Close();
    // Every operation called, in order, with its argument ("Init 1a2b3c4d"): the network's
    // integration log.
    const std::vector<std::string>& Journal() const { return journal_; }
    const AdSetup& Setup() const { return setup_; }
    double PlaySeconds() const { return playSeconds_; }

    // The ad layer's per-frame step, with the frame's unscaled time.
    void Tick(double seconds);

private:
    enum class Stage { Idle, Loading, Ready };
    struct Event;

    void Note(std::string entry);
    void Post(std::function<void(AdListener&)> event);
    void EnsureLayer();
    void PollLoads();
    void StartInterstitialLoad();
    void StartRewardedLoad();
    void StartBannerLoad();
    void OpenPending();
    void Open(AdFormat format);
    void CloseShowing();
    void UpdateLayer();
    void QueryBannerPacks();
    // The banner to show from nextBanner_ on: the first that promotes no installed pack.
    std::optional<std::size_t> ServableBanner() const;
    std::string shownBanner_;
    bool Serves(AdFormat format) const;
    bool Paced() const;
    Operation<AdOutcome> Accept(AdFormat format);
    Operation<AdOutcome> Refuse(AdFormat format, std::string reason);
    void HoldGame(bool held);
    void KeepGameHeld();

    AdFill fill_ = AdFill::All;
    bool initialised_ = false;
    bool accountReady_ = false;
    bool accountFailed_ = false;
    bool clientSideCallbacks_ = true;
    bool appPaused_ = false;
    std::string appKey_;
    AdSetup setup_;
    AdListener* listener_ = nullptr;
    std::vector<std::string> journal_;
    std::vector<std::function<void(AdListener&)>> events_;
    std::vector<std::function<void(AdListener&)>> delivering_;

    std::shared_ptr<assets::LoadHandle<AdAccount>> account_;
    std::shared_ptr<assets::LoadHandle<InterstitialCreatives>> interstitialLoad_;
    std::shared_ptr<assets::LoadHandle<RewardedCreatives>> rewardedLoad_;
    std::shared_ptr<assets::LoadHandle<BannerCreatives>> bannerLoad_;
    std::shared_ptr<InterstitialCreatives> interstitial_;
    std::shared_ptr<RewardedCreatives> rewarded_;
    std::shared_ptr<BannerCreatives> banner_;
    // Which packs the banners promote are installed, asked again with each new banner; a
    // banner of a pack waits for the answer.
    std::shared_ptr<assets::PackStateQuery> packQuery_;
    std::set<std::string> installedPacks_;
    bool packsKnown_ = false;
    bool interstitialWanted_ = false;
    bool bannerWanted_ = false;
    BannerSize bannerSize_;
    BannerPosition bannerPosition_ = BannerPosition::Bottom;
    std::size_t nextInterstitial_ = 0;
    std::size_t nextBanner_ = 0;

    std::optional<AdFormat> pendingShow_;
    std::optional<CompletionSource<AdOutcome>> show_;
    bool closeRequested_ = false;
    std::optional<AdFormat> showing_;
    assets::SpritePtr showingSprite_;
    double countdown_ = 0;
    double shownSeconds_ = 0;
    bool rewardEarned_ = false;
    bool gameHeld_ = false;
    float duckedFrom_ = 1.0f;
    bool pausedBefore_ = false;
    int loadsAtHold_ = 0;
    double playSeconds_ = 0;
    std::optional<double> lastInterstitialAt_;

    Ref<AdLayer> layer_;
};

}  // namespace platform::ads
