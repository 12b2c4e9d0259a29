// One frame of the menu scene on the demo content, logic and drawing, with the house banner
// shown at the bottom and, for comparison, with the player's "Show ads" option off. The heap
// allocations of the steady frames are counted: the banner must cost none.
#include <benchmark/benchmark.h>

#include <memory>

#include "HeadlessMenu.h"
#include "ads/AdsManager.h"
#include "ads/AdsOptions.h"
#include "platform/ads/AdNetwork.h"

namespace {

void MenuFrame(benchmark::State& state, bool showAds) {
    bench_support::HeadlessMenu headless;
    testing_support::HeadlessGame& game = headless.game;
    ads::AdsOptions::OverrideFill(platform::ads::AdFill::All);
    game.engine().LoadScene(0);
    game.StepFrames(30);
    if (!showAds) {
        ads::AdsManager::Instance->SetShowAds(false);
        game.StepFrames(2);
    }
    if (platform::ads::AdNetwork::Shared().BannerShown() != showAds) {
        state.SkipWithError(showAds ? "no banner in the menu" : "a banner with ads off");
        return;
    }
    // Text textures and the draw list reach their size in the first frames drawn.
    for (int i = 0; i < 5; ++i) headless.StepAndDraw();
    const double allocationsPerFrame = headless.MeasureFrames(state);
    state.counters["banner"] = platform::ads::AdNetwork::Shared().BannerShown() ? 1 : 0;
    state.counters["allocations_per_frame"] = allocationsPerFrame;
}

void BM_MenuFrameWithBanner(benchmark::State& state) { MenuFrame(state, true); }
void BM_MenuFrameAdsOff(benchmark::State& state) { MenuFrame(state, false); }
BENCHMARK(BM_MenuFrameWithBanner)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuFrameAdsOff)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
