// The player's own songs with 500 (and 5,000) song folders in "Bundles": the folder scan (on a thread of its
// own in the game), and the menu catalogue's start while that scan runs, which must not wait for
// it (the user bundles join the lists a few frames later). The demo content comes from
// BEATDUEL_DEMO_CONTENT, else the build's content folder beside bench/.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "content/ContentLoader.h"
#include "content/MenuAsyncData.h"
#include "content/UserSongs.h"
#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace {

namespace fs = std::filesystem;
constexpr int kBundles = 25;
constexpr int kSongsPerBundle = 20;

fs::path DemoContent() {
    if (const char* path = std::getenv("BEATDUEL_DEMO_CONTENT")) return path;
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path("content") : self.parent_path().parent_path() / "content";
}

void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// A chart of `notes` notes over sections of four, about the size of a demo chart.
std::string Chart(int notes) {
    std::string text = "{\"song\":{\"song\":\"x\",\"bpm\":140,\"speed\":2,\"notes\":[";
    for (int section = 0; section * 4 < notes; ++section) {
        text += section ? ",{" : "{";
        text += "\"mustHitSection\":true,\"sectionNotes\":[";
        for (int n = 0; n < 4 && section * 4 + n < notes; ++n) {
            const int i = section * 4 + n;
            text += (n ? ",[" : "[") + std::to_string(1500 + 107 * i) + "." + std::to_string(i % 10) + "," +
                    std::to_string(i % 4) + ",0]";
        }
        text += "]}";
    }
    return text + "]}}";
}

// `bundles` x kSongsPerBundle song folders under `root`.
void WriteLibrary(const fs::path& root, int bundles) {
        fs::remove_all(root);
        const std::string easy = Chart(150), normal = Chart(300), hard = Chart(500);
        for (int b = 0; b < bundles; ++b) {
            for (int s = 0; s < kSongsPerBundle; ++s) {
                const fs::path song = root / "Bundles" / ("Pack " + std::to_string(b)) / ("Song " + std::to_string(s));
                fs::create_directories(song);
                Write(song / "meta.json", "{\"Song Name\":\"Song\",\"Song Character\":\"Artist\",\"Song Difficulties\":null,"
                                          "\"Song Description\":null,\"Stage\":null}");
                Write(song / "Chart-easy.json", easy);
                Write(song / "Chart-normal.json", normal);
                Write(song / "Chart-hard.json", hard);
                Write(song / "Inst.ogg", "not decoded by the scan");
            }
        }
}

// 500 song folders, written once per run.
const fs::path& Library() {
    static const fs::path folder = [] {
        fs::path root = fs::temp_directory_path() / ("beatduel-bench-user-songs-" + std::to_string(::getpid()));
        WriteLibrary(root, kBundles);
        std::atexit([] { fs::remove_all(Library()); });
        return root;
    }();
    return folder;
}

// 5,000: a library free play's search is made for.
const fs::path& LargeLibrary() {
    static const fs::path folder = [] {
        fs::path root = fs::temp_directory_path() / ("beatduel-bench-user-songs-5000-" + std::to_string(::getpid()));
        WriteLibrary(root, kBundles * 10);
        std::atexit([] { fs::remove_all(LargeLibrary()); });
        return root;
    }();
    return folder;
}

void BM_ScanFiveHundredSongFolders(benchmark::State& state) {
    const fs::path& data = Library();
    std::size_t songs = 0;
    for (auto _ : state) {
        const content::UserSongScan scan = content::ScanUserSongs(data);
        songs = scan.songs.size();
        benchmark::DoNotOptimize(scan.songs.data());
    }
    state.counters["songs"] = static_cast<double>(songs);
}
BENCHMARK(BM_ScanFiveHundredSongFolders)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same scan over 5,000 folders (three charts each, every one read for its facts).
void BM_ScanFiveThousandSongFolders(benchmark::State& state) {
    const fs::path& data = LargeLibrary();
    std::size_t songs = 0;
    for (auto _ : state) {
        const content::UserSongScan scan = content::ScanUserSongs(data);
        songs = scan.songs.size();
        benchmark::DoNotOptimize(scan.songs.data());
    }
    state.counters["songs"] = static_cast<double>(songs);
}
BENCHMARK(BM_ScanFiveThousandSongFolders)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// What the menu's first frame waits for: the menu catalogue component made while the scan of
// the 500 folders has just started. `listedAtOnce` is the share of runs in which the user
// bundles were already there (the scan had finished first); the rest get them a few frames on.
void BM_MenuCatalogueStartWithScanRunning(benchmark::State& state) {
    if (!fs::exists(DemoContent() / "catalogue/keys.json")) {
        state.SkipWithError("no demo content (set BEATDUEL_DEMO_CONTENT)");
        return;
    }
    platform::Log::SetEcho(false);
    const fs::path& data = Library();
    platform::DataFolder::Set(data);
    content::UseContentFolder(DemoContent());
    platform::Engine engine;
    int listedAtOnce = 0, runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        content::UserSongLibrary::Reset();
        if (state.range(0)) content::UserSongLibrary::Start(data);
        state.ResumeTiming();
        auto& menu = engine.CreateObject("Menu Catalogue").AddComponent<content::MenuAsyncData>();
        benchmark::DoNotOptimize(menu.bundleAsyncDatas.data());
        state.PauseTiming();
        listedAtOnce += menu.bundleAsyncDatas.size() > 10 ? 1 : 0;
        ++runs;
        engine.Destroy(menu.gameObject());
        engine.RunFrame();
        content::MenuAsyncData::Instance.Reset();
        state.ResumeTiming();
    }
    content::UserSongLibrary::Reset();
    state.counters["listedAtOnce"] = runs ? static_cast<double>(listedAtOnce) / runs : 0.0;
}
// Argument 0: no user songs at all, the start to compare with.
BENCHMARK(BM_MenuCatalogueStartWithScanRunning)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
