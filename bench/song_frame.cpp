// One frame of the song scene with a dense chart (about 2,000 live note objects on both sides,
// holds included), with the heap allocations of a steady frame counted; and a whole song in
// the headless game as a multiple of real time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "chart/VyxSong.h"
#include "gameplay/NoteBehaviour.h"
#include "gameplay/NoteObject.h"
#include "gameplay/Song.h"
#include "menu/OptionsV2.h"
#include "platform/ObjectPool.h"
#include "platform/audio/AudioSource.h"
#include "support/game/SongFixture.h"
#include "support/AllocationCounter.h"

namespace {

using testing_support::ChartSection;
using testing_support::FixtureSong;
using testing_support::SongSession;

// bpm 150 (a step is 100 ms); every lane of both sides has a note every 10 ms between 2.5 s and
// 5.5 s, every fifth with a two-step hold. With notes spawned 2 s ahead, about 2,000 are alive
// at 2.4 s on the song clock, and none is due yet.
// The notes go into one section per second of each side, as the chart reader takes at most
// 1000 notes per section.
FixtureSong DenseSong() {
    std::vector<ChartSection> sections;
    for (int start = 2500; start < 5500; start += 1000) {
        ChartSection player{true, {}}, opponent{false, {}};
        for (int t = start; t < start + 1000; t += 10) {
            for (int lane = 0; lane < 4; ++lane) {
                const double hold = (t / 10) % 5 == 0 ? 200.0 : 0.0;
                player.notes.push_back({static_cast<double>(t), static_cast<double>(lane), hold});
                opponent.notes.push_back({static_cast<double>(t), static_cast<double>(lane + 4), hold});
            }
        }
        sections.push_back(std::move(player));
        sections.push_back(std::move(opponent));
    }
    FixtureSong song;
    song.charts = {testing_support::MakeChart(150, 2, sections)};
    song.musicSeconds = 8;
    return song;
}

std::size_t LiveNotes(const gameplay::Song& song) {
    std::size_t count = 0;
    for (const auto* side : {&song.player1NotesObjects, &song.player2NotesObjects})
        for (const auto& lane : *side) count += lane.size();
    return count;
}

// Spawners of notes far past the end of the song: they wait the whole run. The game refuses
// charts this big, so they are added to the set-up song directly.
void AddWaitingSpawners(gameplay::Song& song, int count) {
    if (count <= 0 || song._noteBehaviours.empty()) return;
    const auto section = song._noteBehaviours.front().section;
    song._noteBehaviours.reserve(song._noteBehaviours.size() + static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto note = std::make_shared<Vyxora::VyxNote>(Vyxora::Decimal(600000 + i), Vyxora::Decimal(i % 8),
                                                      Vyxora::Decimal(0));
        song._noteBehaviours.emplace_back(section, note);
    }
}

// One measured frame, kept out of line so that a profiler can count it alone
// (valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*').
[[gnu::noinline]] void MeasuredFrame(SongSession& session) { session.Game().StepFrames(1); }

// The dense frame below with `waiting` spawners that never come due besides the chart's own.
void RunDenseFrames(benchmark::State& state, int waiting) {
    SongSession session({DenseSong()}, 1000);
    if (!session.StartFreePlay("Test_song") || !session.RunUntilMusic()) {
        state.SkipWithError("the song did not start");
        return;
    }
    AddWaitingSpawners(*session.Song(), waiting);
    // A first pass spawns every note up to 4.45 s (the pools grow to their size); the measured
    // frames then move all of them, round and round between 2.3 s and 2.45 s on the song clock.
    gameplay::Song& song = *session.Song();
    auto rewind = [&] {
        song.stopwatch.Reset();
        song.stopwatch.Start(song.audio.musicSources.Get());
        song.audio.musicSources->SetTime(0);
        song.audio.vocalSource->SetTime(0);
        session.RunUntilClock(2300);
    };
    session.RunUntilClock(2450);
    rewind();
    long long allocations = 0;
    long long frames = 0;
    for (auto _ : state) {
        if (session.ClockMs() >= 2450) {
            state.PauseTiming();
            rewind();  // music included, so no note becomes due and the song never ends
            state.ResumeTiming();
        }
        testing_support::StartCountingAllocations();
        MeasuredFrame(session);
        allocations += testing_support::StopCountingAllocations();
        ++frames;
    }
    state.counters["live_notes"] = static_cast<double>(LiveNotes(song));
    state.counters["scene_left"] = session.Song() == &song ? 0 : 1;
    state.counters["allocations_per_frame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["waiting_spawners"] = waiting;
}

void BM_SongFrameWithDenseChart(benchmark::State& state) { RunDenseFrames(state, 0); }

// The same frame with 200,000 notes not yet spawned: the difference to the one above is what
// the waiting notes cost a frame.
void BM_SongFrameWithUnspawnedNotes(benchmark::State& state) { RunDenseFrames(state, static_cast<int>(state.range(0))); }

// A bot run through a steady chart (a note every 100 ms across the lanes), every live meter on
// (first range 1) or off (0), the frame updated and drawn (second range 1: drawn into the
// headless device's picture as a window's frame is, texts laid out and rasterised included):
// allocations per frame, apart for the frames with a graded hit (whose counter, accuracy and
// score texts change) and the quiet ones. The difference between on and off is what the meters
// cost.
FixtureSong SteadySong() {
    std::vector<ChartSection> sections;
    for (int start = 1000; start < 55000; start += 1000) {
        ChartSection player{true, {}};
        for (int t = start; t < start + 1000; t += 100) player.notes.push_back({static_cast<double>(t), static_cast<double>((t / 100) % 4), 0});
        sections.push_back(std::move(player));
    }
    FixtureSong song;
    song.charts = {testing_support::MakeChart(150, 2, sections)};
    song.musicSeconds = 60;
    return song;
}

void BM_SongFrameWithLiveMeters(benchmark::State& state) {
    const bool meters = state.range(0) != 0;
    const bool drawn = state.range(1) != 0;
    SongSession session({SteadySong()}, 60);
    menu::OptionsV2::SetBotPlay(true);
    for (const char* name : {"hitErrorBar", "judgementCounter", "earlyLate", "accuracyMeter"})
        (void)menu::OptionsV2::SetOption(name, meters ? "true" : "false");
    if (!session.StartFreePlay("Test_song")) {
        state.SkipWithError("the song did not start");
        menu::OptionsV2::SetBotPlay(false);
        return;
    }
    // Drawn from the count-in on, as a window draws every frame.
    for (int frame = 0; frame < 60 * 10 && session.ClockMs() < 3000; ++frame) {
        session.Game().StepFrames(1);
        if (drawn) session.Media().DrawFrame();
    }
    gameplay::Song& song = *session.Song();
    long long hitAllocations = 0, quietAllocations = 0, hitFrames = 0, quietFrames = 0;
    for (auto _ : state) {
        const int before = song.GetTally().grades[0];
        testing_support::StartCountingAllocations();
        MeasuredFrame(session);
        if (drawn) session.Media().DrawFrame();
        const long long counted = testing_support::StopCountingAllocations();
        if (song.GetTally().grades[0] != before) {
            hitAllocations += counted;
            ++hitFrames;
        } else {
            quietAllocations += counted;
            ++quietFrames;
        }
    }
    auto per = [](long long n, long long frames) { return frames ? static_cast<double>(n) / static_cast<double>(frames) : 0.0; };
    state.counters["meters"] = meters ? 1 : 0;
    state.counters["drawn"] = drawn ? 1 : 0;
    state.counters["hit_frames"] = static_cast<double>(hitFrames);
    state.counters["allocations_per_hit_frame"] = per(hitAllocations, hitFrames);
    state.counters["allocations_per_quiet_frame"] = per(quietAllocations, quietFrames);
    state.counters["scene_left"] = session.Song() == &song ? 0 : 1;
    menu::OptionsV2::SetBotPlay(false);
}

void BM_SimulateSongRealTimeMultiple(benchmark::State& state) {
    for (auto _ : state) {
        FixtureSong song = DenseSong();
        song.musicSeconds = 8;
        SongSession session({song}, 60);
        menu::OptionsV2::SetBotPlay(true);
        session.StartFreePlay("Test_song");
        const auto start = std::chrono::steady_clock::now();
        session.Game().RunUntil([&] { return session.Engine().ActiveSceneIndex() == 0; }, 60 * 60);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["song_seconds"] = session.Engine().TimeSinceStart();
        state.counters["times_real_time"] = session.Engine().TimeSinceStart() / seconds;
        menu::OptionsV2::SetBotPlay(false);
    }
}

}  // namespace

BENCHMARK(BM_SongFrameWithDenseChart)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SongFrameWithUnspawnedNotes)->Arg(200000)->Unit(benchmark::kMicrosecond);
// 40 s of the song at 60 fps: the run stays inside the chart.
BENCHMARK(BM_SongFrameWithLiveMeters)->ArgsProduct({{1, 0}, {0, 1}})->Iterations(2400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimulateSongRealTimeMultiple)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
