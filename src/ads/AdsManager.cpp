/*
 * Runs banner, interstitial and rewarded ads over one ad network, and lets a caller waiting on a
 * rewarded ad go on even when none is shown. ShowRewardedAds stores the caller's continuation and
 * Arm starts a timeout for it; the network's closed and failed callbacks, or that timeout, then
 * run it. Each of these takes the continuation out of its field before calling it, so it runs
 * once. pendingFormat_, opened_ and request_ tell which ad is awaited, whether it is on screen and
 * which request a timeout belongs to.
 */
#include "ads/AdsManager.h"

#include <utility>

#include "ads/AdsOptions.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/StaticReset.h"
#include "platform/ui/Input.h"

namespace ads {
namespace {
platform::StaticResetRegistration g_reset([] { AdsManager::Instance.Reset(); });

using platform::ads::AdFormat;
}  // namespace

void AdsManager::OnCreate() {
    if (!platform::ClaimFirstInstance(*this, Instance)) return;
    // Its waits (the open backstop) run while an ad holds the game.
    gameObject().SetProcessMode(platform::ProcessMode::Always);
}

void AdsManager::OnFirstActive() {
    // A duplicate that lost the claim in OnCreate must not start the network a second time.
    if (Instance.Get() != this) return;
    platform::ads::AdNetwork& network = Network();
    // The settings are read by now (the bootstrap scene reads them before it makes this).
    network.SetFill(AdsOptions::Fill());
    network.ValidateIntegration();
    network.Init(AppKey());
    network.LoadInterstitial();
    network.SetListener(this);
    listening_ = true;
    ShowBanner();
    network.SetClientSideCallbacks(false);
    startedUp_ = true;
}

void AdsManager::OnFrame() {
    if (platform::Input::AppInBackground() != appInBackground_) {
        appInBackground_ = platform::Input::AppInBackground();
        OnApplicationPause(appInBackground_);
    }
    // The option can change on the options panel at any time; the banner goes with it.
    if (!AdsOptions::ShowAds() && listening_ && Network().BannerShown()) Network().DestroyBanner();
}

void AdsManager::OnDestroy() {
    // Only the instance that registered unregisters; a duplicate going away must not take the
    // listener from the real one.
    if (listening_) Network().SetListener(nullptr);
    listening_ = false;
}

const std::string& AdsManager::AppKey() const {
#if defined(__APPLE__)
    return appKeyIos;
#else
    return appKeyAndroid;
#endif
}

void AdsManager::ShowBanner() {
    if (!AdsOptions::ShowAds()) {
        Network().DestroyBanner();
        return;
    }
    Network().LoadBanner(platform::ads::BannerSize::Standard(), platform::ads::BannerPosition::Bottom);
}

void AdsManager::HideBanner() { Network().DestroyBanner(); }

void AdsManager::ShowInterstitialAd() {
    if (!AdsOptions::ShowAds()) return;
    // Drops a continuation still waiting for an ad to open, so that closing this interstitial does
    // not run it.
    ClearPending();
    platform::ads::AdNetwork& network = Network();
    if (network.IsInterstitialReady()) network.ShowInterstitial();
    network.LoadInterstitial();
}

// Tries a rewarded video, then an interstitial, and with neither ready runs the continuation at
// once, as it does with ads switched off.
void AdsManager::ShowRewardedAds(std::function<void()> continuation) {
    if (!AdsOptions::ShowAds()) {
        if (continuation) continuation();
        return;
    }
    ClearPending();
    platform::ads::AdNetwork& network = Network();
    if (network.IsRewardedVideoAvailable()) {
        _onRewardedComplete = std::move(continuation);
        // Store, arm, show, in this order: Arm starts the timeout only for a stored continuation,
        // and a callback that comes as early as the show call finds the state already set.
        Arm(AdFormat::Rewarded);
        network.ShowRewardedVideo();
        return;
    }
    if (network.IsInterstitialReady()) {
        _onInterstitialClosed = std::move(continuation);
        Arm(AdFormat::Interstitial);
        network.ShowInterstitial();
    } else if (continuation) {
        continuation();
    }
    network.LoadInterstitial();
}

bool AdsManager::IsRewardedVideoAvailable() const {
    return AdsOptions::ShowAds() && Network().IsRewardedVideoAvailable();
}

bool AdsManager::IsInterstitialAdsAvailable() const {
    return AdsOptions::ShowAds() && Network().IsInterstitialReady();
}

void AdsManager::OnApplicationPause(bool paused) { Network().OnApplicationPause(paused); }

void AdsManager::SetShowAds(bool show) {
    AdsOptions::showAds = show;
    if (!show) Network().DestroyBanner();
}

// --- continuations ---------------------------------------------------------------------------

void AdsManager::StopBackstop() {
    if (backstop_) StopRoutine(backstop_);
    backstop_ = 0;
}

void AdsManager::ClearPending() {
    if (opened_) return;  // the ad on screen keeps its continuation until it closes
    _onRewardedComplete = {};
    _onInterstitialClosed = {};
    StopBackstop();
}

// The new request number disarms an older timeout: OpenBackstop compares the number it was started
// with against request_.
void AdsManager::Arm(AdFormat format) {
    pendingFormat_ = format;
    opened_ = false;
    ++request_;
    StopBackstop();
    if (HasPendingContinuation()) backstop_ = StartRoutine(OpenBackstop(request_), "ad open backstop");
}

platform::Routine AdsManager::OpenBackstop(std::uint64_t request) {
    co_await platform::WaitSeconds(openTimeoutSeconds);
    // Cleared first because this routine is the backstop itself: RunPending calls StopBackstop,
    // which would otherwise stop the routine it is running in.
    backstop_ = 0;
    if (request == request_ && !opened_) RunPending("no ad opened in time");
}

void AdsManager::RunPending(const char* why) {
    // Moved to a local, with the state reset before the call, because the continuation may itself
    // ask for another ad.
    std::function<void()> continuation =
        _onRewardedComplete ? std::exchange(_onRewardedComplete, {}) : std::exchange(_onInterstitialClosed, {});
    _onRewardedComplete = {};
    _onInterstitialClosed = {};
    opened_ = false;
    StopBackstop();
    if (!continuation) return;
    platform::Log::Line(std::string("Ads: ") + why + "; going on without the ad");
    continuation();
}

void AdsManager::OnInterstitialAdOpened() {
    // An interstitial that no continuation waits for leaves opened_ as it was. Once the awaited ad
    // is open the timeout is stopped, so an ad longer than openTimeoutSeconds is not cut across by
    // the continuation.
    if (pendingFormat_ == AdFormat::Interstitial && _onInterstitialClosed) opened_ = true;
    if (opened_) StopBackstop();
}

void AdsManager::OnRewardedVideoAdOpened() {
    if (pendingFormat_ == AdFormat::Rewarded && _onRewardedComplete) opened_ = true;
    if (opened_) StopBackstop();
}

void AdsManager::OnRewardedVideoAdClosed(bool /*rewarded*/) {
    // Watched to the end or not, the week goes on; taken and cleared so it runs once.
    std::function<void()> continuation = std::exchange(_onRewardedComplete, {});
    // Reset before the continuation runs: with opened_ still true, ClearPending would return early
    // in an ad request made from it.
    if (pendingFormat_ == AdFormat::Rewarded) opened_ = false;
    if (continuation) continuation();
}

void AdsManager::OnInterstitialAdClosed() {
    std::function<void()> continuation = std::exchange(_onInterstitialClosed, {});
    if (pendingFormat_ == AdFormat::Interstitial) opened_ = false;
    if (continuation) continuation();
    Network().LoadInterstitial();
}

void AdsManager::OnAdShowFailed(AdFormat format, const std::string& reason) {
    platform::Log::Line("Ads: the " + std::string(platform::ads::AdFormatName(format)) + " could not be shown (" +
                        reason + ")");
    // Only the request that is waiting for this format, and only while its ad has not opened.
    if (format == pendingFormat_ && !opened_) RunPending("the ad failed to show");
    if (format == AdFormat::Interstitial) Network().LoadInterstitial();
}

}  // namespace ads
