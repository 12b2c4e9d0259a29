// How long the loading screen waits for a song: one demo song record loaded through the
// catalogue, with its two tracks decoded and its character sheets decoded to RGBA, cold (nothing
// shared) and while another handle keeps the same song alive (only the record is read again).
// The demo content comes from BEATDUEL_DEMO_CONTENT, else the build's content folder beside bench/.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "content/ContentLoader.h"
#include "platform/Log.h"

namespace {

namespace fs = std::filesystem;
using platform::assets::Catalogue;

fs::path DemoContent() {
    if (const char* path = std::getenv("BEATDUEL_DEMO_CONTENT")) return path;
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path("content") : self.parent_path().parent_path() / "content";
}

bool Ready(benchmark::State& state) {
    if (!fs::exists(DemoContent() / "catalogue/keys.json")) {
        state.SkipWithError("no demo content (set BEATDUEL_DEMO_CONTENT)");
        return false;
    }
    platform::Log::SetEcho(false);
    content::UseContentFolder(DemoContent());
    return true;
}

std::shared_ptr<platform::assets::LoadHandle<content::SongAsyncData>> Load(const char* key) {
    auto handle = Catalogue::Current().LoadAsync<content::SongAsyncData>(key);
    handle->Wait();
    return handle;
}

void BM_SongRecordCold(benchmark::State& state) {
    if (!Ready(state)) return;
    for (auto _ : state) {
        auto handle = Load("Kaldor_bramble");
        benchmark::DoNotOptimize(handle->Result());
        handle->Release();
    }
}
BENCHMARK(BM_SongRecordCold)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SongRecordWhileShared(benchmark::State& state) {
    if (!Ready(state)) return;
    auto keep = Load("Kaldor_bramble");
    for (auto _ : state) {
        auto handle = Load("Kaldor_bramble");
        benchmark::DoNotOptimize(handle->Result());
        handle->Release();
    }
    keep->Release();
}
BENCHMARK(BM_SongRecordWhileShared)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
