// The menu on the demo content, headless: one steady frame (logic and drawing) with free play
// open on its largest bundle, with the heap allocations of those frames counted; and a start
// from nothing (engine, content, bootstrap scene) to the first frame of the main menu with its
// lists built.
#include <benchmark/benchmark.h>

#include <memory>

#include "HeadlessMenu.h"
#include "content/MenuAsyncData.h"
#include "menu/MenuV2.h"
#include "platform/Engine.h"
#include "platform/assets/Catalogue.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/Selectable.h"

namespace {

// Layouts done so far by the lists of the scene.
double Layouts(platform::Engine& engine) {
    double layouts = 0;
    for (const char* list : {"Bundle List", "Song List"}) {
        platform::GameObject* object = engine.FindObject(list);
        if (const auto* layout = object ? object->GetComponent<platform::FlowLayout>() : nullptr)
            layouts += static_cast<double>(layout->LayoutCount());
    }
    return layouts;
}

bool Press(platform::Engine& engine, const char* name) {
    platform::GameObject* object = engine.FindObject(name);
    auto* target = object ? object->GetComponent<platform::PointerTarget>() : nullptr;
    if (!target || !target->IsInteractable()) return false;
    target->OnPointerClick({});
    return true;
}

void BM_MenuFrameLargestBundle(benchmark::State& state) {
    bench_support::HeadlessMenu headless;
    testing_support::HeadlessGame& game = headless.game;
    game.engine().LoadScene(0);
    game.StepFrames(40);
    if (!Press(game.engine(), "Free Play")) {
        state.SkipWithError("no free play button");
        return;
    }
    game.StepFrames(120);
    const auto& bundles = content::MenuAsyncData::Instance->bundleAsyncDatas;
    std::size_t largest = 0;
    for (std::size_t i = 0; i < bundles.size(); ++i) {
        if (bundles[i].songs.size() > bundles[largest].songs.size()) largest = i;
    }
    const std::string name = "Bundle " + std::to_string(largest);
    if (!Press(game.engine(), name.c_str())) {
        state.SkipWithError("no bundle entry to press");
        return;
    }
    // The count-up and the new labels' textures settle in the first frames.
    for (int i = 0; i < 40; ++i) headless.StepAndDraw();
    const double layoutsBefore = Layouts(game.engine());
    const double allocationsPerFrame = headless.MeasureFrames(state);
    state.counters["layouts_per_frame"] =
        (Layouts(game.engine()) - layoutsBefore) / static_cast<double>(state.iterations());
    state.counters["songs_shown"] = static_cast<double>(bundles[largest].songs.size());
    state.counters["allocations_per_frame"] = allocationsPerFrame;
}
BENCHMARK(BM_MenuFrameLargestBundle)->Unit(benchmark::kMicrosecond);

void BM_StartToMainMenu(benchmark::State& state) {
    for (auto _ : state) {
        platform::assets::Catalogue::ResetCurrent();
        bench_support::HeadlessMenu headless;
        testing_support::HeadlessGame& game = headless.game;
        game.engine().LoadScene("Bootstrap");
        int frames = 0;
        while (!(menu::MenuV2::Instance && !menu::MenuV2::Instance->freePlay.ListBundleButton.empty()) && frames < 100) {
            game.StepFrames(1);
            ++frames;
        }
        headless.media.DrawFrame();
        if (frames >= 100) {
            state.SkipWithError("the main menu never came up");
            return;
        }
        state.counters["frames"] = frames;
    }
}
BENCHMARK(BM_StartToMainMenu)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
