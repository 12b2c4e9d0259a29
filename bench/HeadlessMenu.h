#pragma once

// The game on the demo content for the menu benchmarks: headless, background work awaited, a
// drawing backend, the scenes registered and none loaded yet.

#include <benchmark/benchmark.h>

#include "platform/Engine.h"
#include "platform/media/MediaBackend.h"
#include "scenes/Scenes.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessGame.h"

namespace bench_support {

inline platform::media::MediaOptions HeadlessMedia() {
    platform::media::MediaOptions options;
    options.display = platform::media::Display::Headless;
    return options;
}

struct HeadlessMenu {
    testing_support::HeadlessGame game{60, testing_support::HeadlessGame::BackgroundWork::Awaited};
    platform::media::MediaBackend media{game.engine(), HeadlessMedia()};

    HeadlessMenu() {
        scenes::UseContent(BEATDUEL_DEMO_CONTENT);
        scenes::RegisterScenes(game.engine());
    }

    void StepAndDraw() {
        game.StepFrames(1);
        media.DrawFrame();
    }

    // Steps and draws one frame per benchmark iteration; the heap allocations per frame.
    double MeasureFrames(benchmark::State& state) {
        long long allocations = 0;
        long long frames = 0;
        for (auto _ : state) {
            testing_support::StartCountingAllocations();
            StepAndDraw();
            allocations += testing_support::StopCountingAllocations();
            ++frames;
        }
        return static_cast<double>(allocations) / static_cast<double>(frames);
    }
};

}  // namespace bench_support
