#include "ads/AdsManager.h"

#include "platform/Engine.h"
#include "platform/StaticReset.h"

namespace ads {
namespace {
platform::StaticResetRegistration g_reset([] { AdsManager::Instance.Reset(); });
}

void AdsManager::OnCreate() { platform::ClaimFirstInstance(*this, Instance); }

void AdsManager::ShowBanner() { bannerShown_ = true; }
void AdsManager::HideBanner() { bannerShown_ = false; }
void AdsManager::ShowInterstitialAd() { ++interstitialRequests_; }

void AdsManager::ShowRewardedAds(std::function<void()> continuation) {
    if (continuation) continuation();
}

}  // namespace ads
