#pragma once

#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/Object.h"

namespace ads {

// The one place that asks for advertisements. This build has no ad network behind it yet:
// requests are recorded (and logged) so the flows that ask for them can be followed, and a
// rewarded video's continuation runs at once.
// FIXME: talk to the advertising SDK once it exists; the flows already call through here.
class AdsManager : public platform::Component {
public:
    AdsManager() = default;
    AdsManager(const AdsManager&) = default;

    static inline platform::Ref<AdsManager> Instance;

    void ShowBanner();
    void HideBanner();
    void ShowInterstitialAd();
    void ShowRewardedAds(std::function<void()> continuation);
    bool IsRewardedVideoAvailable() const { return false; }
    bool IsInterstitialAdsAvailable() const { return false; }

    bool BannerShown() const { return bannerShown_; }
    int InterstitialRequests() const { return interstitialRequests_; }

protected:
    void OnCreate() override;

private:
    bool bannerShown_ = false;
    int interstitialRequests_ = 0;
};

}  // namespace ads
