// Free play's search over 5,000 songs, headless on the demo content with 5,000 more songs in the
// catalogue: one keystroke into the search field and the frame that shows its results (logic
// and drawing, on the main thread), as a player types a title letter by letter and clears it;
// and the search alone (filter and sort) per keystroke, for the share of it that grows with
// the library.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "HeadlessMenu.h"
#include "content/MenuAsyncData.h"
#include "content/ScoreHistory.h"
#include "menu/MenuV2.h"
#include "menu/SongSearch.h"
#include "menu/SongSelect.h"
#include "platform/Engine.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TextField.h"

namespace {

constexpr int kBundles = 50;
constexpr int kSongsPerBundle = 100;
const char* const kTitles[] = {"Glass River", "Moss Lantern", "Amber Gate", "Copper Sky", "Drift", "Zephyr Line"};
const char* const kArtists[] = {"Nova", "Ikaru", "Marlo", "The Velvet Hours", "Oswin", "Pell", "Quade"};

content::BundleAsyncData Bundle(int b) {
    content::BundleAsyncData bundle;
    bundle.BundleName = "<color=#9ECBFF>Crate " + std::to_string(b) + "</color>";
    for (int s = 0; s < kSongsPerBundle; ++s) {
        const int i = b * kSongsPerBundle + s;
        content::SongMenuAsyncData song;
        song.assetName = "user:Crate " + std::to_string(b) + "_Song " + std::to_string(s);
        song.songName = std::string(kTitles[i % 6]) + " " + std::to_string(i);
        song.charName = kArtists[i % 7];
        song.facts.lengthSeconds = 60 + i % 240;
        song.facts.charts.push_back({1 + i % 900, 1.0, 60.0, 90.0 + i % 120, 90.0 + i % 120});
        bundle.songs.push_back(std::move(song));
    }
    return bundle;
}

// Each keystroke of typing "moss lantern 12", then each Backspace back to nothing.
std::vector<std::string> Keystrokes() {
    const std::string typed = "moss lantern 12";
    std::vector<std::string> texts;
    for (std::size_t n = 1; n <= typed.size(); ++n) texts.push_back(typed.substr(0, n));
    for (std::size_t n = typed.size(); n-- > 0;) texts.push_back(typed.substr(0, n));
    return texts;
}

bool Press(platform::Engine& engine, const char* name) {
    platform::GameObject* object = engine.FindObject(name);
    auto* target = object ? object->GetComponent<platform::PointerTarget>() : nullptr;
    if (!target || !target->IsInteractable()) return false;
    target->OnPointerClick({});
    return true;
}

void BM_KeystrokeAndFrameOverFiveThousandSongs(benchmark::State& state) {
    bench_support::HeadlessMenu headless;
    testing_support::HeadlessGame& game = headless.game;
    game.engine().LoadScene(0);
    game.StepFrames(40);
    auto* catalogue = content::MenuAsyncData::Instance.Get();
    if (!catalogue || !Press(game.engine(), "Free Play")) {
        state.SkipWithError("no menu");
        return;
    }
    for (int b = 0; b < kBundles; ++b) catalogue->bundleAsyncDatas.push_back(Bundle(b));
    ++catalogue->listVersion;
    game.StepFrames(120);
    menu::SongSelect* select = menu::MenuV2::Instance->freePlay.songSelect.Get();
    platform::TextField* field = select ? select->searchField.Get() : nullptr;
    if (!field) {
        state.SkipWithError("no search field");
        return;
    }
    if (state.range(0)) {
        // Sorted by title: each keystroke sorts what it finds as well.
        while (select->Query().sort != menu::SongSort::Title) Press(game.engine(), "Sort");
    }
    const std::vector<std::string> keystrokes = Keystrokes();
    for (int i = 0; i < 40; ++i) headless.StepAndDraw();
    std::size_t next = 0;
    double shown = 0;
    for (auto _ : state) {
        field->SetValue(keystrokes[next]);
        headless.StepAndDraw();
        shown += static_cast<double>(select->Results().size());
        next = (next + 1) % keystrokes.size();
    }
    state.counters["songs"] = static_cast<double>(select->Search().Songs().size());
    state.counters["results_per_keystroke"] = shown / static_cast<double>(state.iterations());
}
// Argument: 0 sorted by bundle, 1 sorted by title.
BENCHMARK(BM_KeystrokeAndFrameOverFiveThousandSongs)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SearchAloneOverFiveThousandSongs(benchmark::State& state) {
    std::vector<content::BundleAsyncData> bundles;
    for (int b = 0; b < kBundles; ++b) bundles.push_back(Bundle(b));
    menu::SongSearch search;
    search.SetSongs(menu::ListingsOf(bundles, {}));
    const std::vector<std::string> keystrokes = Keystrokes();
    menu::SongQuery query;
    query.sort = state.range(0) ? menu::SongSort::Title : menu::SongSort::Bundle;
    std::vector<int> found;
    std::size_t next = 0;
    for (auto _ : state) {
        query.text = keystrokes[next];
        search.Find(query, found);
        benchmark::DoNotOptimize(found.data());
        next = (next + 1) % keystrokes.size();
    }
}
BENCHMARK(BM_SearchAloneOverFiveThousandSongs)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
