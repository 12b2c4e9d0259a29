// The frame loop's own cost per component: one frame with N components that do nothing.
#include <benchmark/benchmark.h>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace {

class Idle : public platform::Component {
public:
    void OnFrame() override { benchmark::DoNotOptimize(this); }
};

void BM_FrameWithIdleComponents(benchmark::State& state) {
    platform::Log::SetEcho(false);
    platform::Engine::Options options;
    options.clock = platform::Engine::ClockMode::Manual;
    platform::Engine engine(options);
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        // Ten components per object, like a scene with a few busy objects.
        static platform::GameObject* holder = nullptr;
        if (i % 10 == 0) holder = &engine.CreateObject("holder");
        holder->AddComponent<Idle>();
    }
    engine.RunFrame();
    for (auto _ : state) engine.RunFrame();
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_FrameWithIdleComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
