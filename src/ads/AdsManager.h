#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/ads/AdNetwork.h"

namespace ads {

// The one place that talks to the ad network. It initialises the network once for the whole
// game, keeps the banner at the bottom of the screen outside play, shows an interstitial at
// the transitions that ask for one and a rewarded clip before a story week, whose start runs as
// a continuation: exactly once, at once when no ad can be shown, otherwise when the ad closes,
// fails to show, or has not opened after `openTimeoutSeconds`.
class AdsManager : public platform::Component, private platform::ads::AdListener {
public:
    AdsManager() = default;
    // A copy keeps the settings; continuations and network state are not copied.
    AdsManager(const AdsManager& other)
        : platform::Component(other),
          platform::ads::AdListener(),
          appKeyAndroid(other.appKeyAndroid),
          appKeyIos(other.appKeyIos),
          openTimeoutSeconds(other.openTimeoutSeconds) {}

    static inline platform::Ref<AdsManager> Instance;

    // The network account's application keys, 8 hexadecimal digits each (settings).
    std::string appKeyAndroid;
    std::string appKeyIos;
    double openTimeoutSeconds = 5.0;

    void ShowBanner();
    void HideBanner();
    void ShowInterstitialAd();
    void ShowRewardedAds(std::function<void()> continuation);
    bool IsRewardedVideoAvailable() const;
    bool IsInterstitialAdsAvailable() const;
    // The app went to the background (true) or came back (false).
    void OnApplicationPause(bool paused);

    // The key this build initialises with: `appKeyIos` on Apple systems, `appKeyAndroid`
    // everywhere else, desktop Linux included.
    const std::string& AppKey() const;
    // The player's "Show ads" option (not stored here: the options panel saves the settings):
    // off hides the banner now and runs every continuation at once from then on.
    void SetShowAds(bool show);
    // Started up, and the network has answered its first requests.
    bool IsSettled() const { return startedUp_ && Network().IsSettled(); }
    bool HasPendingContinuation() const { return _onRewardedComplete || _onInterstitialClosed; }
    platform::ads::AdNetwork& Network() const { return platform::ads::AdNetwork::Shared(); }

protected:
    void OnCreate() override;
    // The start-up: self-check, initialise, first interstitial, events, banner, callbacks off.
    void OnFirstActive() override;
    // Per-frame phase: the app's going to the background and back is passed on to the network;
    // a banner left up when the player turns ads off is taken down.
    void OnFrame() override;
    void OnDestroy() override;

private:
    void OnInterstitialAdOpened() override;
    void OnInterstitialAdClosed() override;
    void OnRewardedVideoAdOpened() override;
    void OnRewardedVideoAdClosed(bool rewarded) override;
    void OnAdShowFailed(platform::ads::AdFormat format, const std::string& reason) override;

    // Drops continuations whose ad has not opened: a new request replaces them.
    void ClearPending();
    void Arm(platform::ads::AdFormat format);
    // Takes the pending continuation, clears it, and runs it.
    void RunPending(const char* why);
    platform::Routine OpenBackstop(std::uint64_t request);
    void StopBackstop();

    std::function<void()> _onRewardedComplete;
    std::function<void()> _onInterstitialClosed;
    platform::ads::AdFormat pendingFormat_ = platform::ads::AdFormat::Rewarded;
    std::uint64_t request_ = 0;
    bool opened_ = false;
    bool listening_ = false;
    bool startedUp_ = false;
    bool appInBackground_ = false;
    platform::RoutineId backstop_ = 0;
};

}  // namespace ads
