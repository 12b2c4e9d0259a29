// What input handling adds to a press's judged time, measured from outside the game: key presses
// sent through the X server's test extension (XTEST) at instants measured on the steady clock,
// into the game's real window on the real clock (run it under Xvfb), against the errors the song
// judged them with. The difference, judged error less the press's true error, is the figure:
// its mean (how late presses are judged) and spread. With no sound device the song clock is the
// frame clock, so nothing but input handling is measured. Also: what reading the window between
// frames costs per second.
//
//     xvfb-run -a -s "-screen 0 1280x720x24" build/bench/input_timing
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "content/LoadingTransition.h"
#include "gameplay/NoteObject.h"
#include "gameplay/Song.h"
#include "menu/OptionsV2.h"
#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/StaticReset.h"
#include "platform/media/MediaBackend.h"
#include "platform/render/Window.h"
#include "scenes/AuthoredAssets.h"
#include "scenes/Scenes.h"
#include "scenes/SongScene.h"
#include "support/TempDir.h"
#include "support/game/SongFixture.h"

// Last: Xlib's macros (None, True, Bool...) would break the game's headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using Steady = std::chrono::steady_clock;

double SteadySeconds() { return std::chrono::duration<double>(Steady::now().time_since_epoch()).count(); }

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

constexpr int kFirstNoteMs = 1500;
constexpr int kNoteGapMs = 300;
// Presses land off the beat by a spread of errors in the Sick and Good windows, so none is
// refused for being far out and they fall anywhere between frames.
double JitterMs(int i) { return static_cast<double>((i * 37) % 81 - 40); }

struct Measured {
    std::vector<double> differencesMs;  // judged error less true error, one per judged press
    int presses = 0;
    double cpuPerWallSecond = 0;
    double framesPerSecond = 0;
    std::string failure;
};

// One song of `presses` notes in the down lane, played in a real window at `fps` while another
// thread presses S through XTEST at each note's time plus its jitter.
Measured PlayWithXTestPresses(int fps, int presses) {
    Measured out;
    Display* x = XOpenDisplay(nullptr);
    if (!x) {
        out.failure = "no X display: run under xvfb-run";
        return out;
    }
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(x, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(x);
        out.failure = "the X server has no XTEST";
        return out;
    }
    // No sound device: the song clock is then the frame clock before and after any change to it.
    setenv("SDL_AUDIODRIVER", "none", 1);

    std::vector<std::array<double, 3>> notes;
    for (int i = 0; i < presses; ++i) notes.push_back({static_cast<double>(kFirstNoteMs + i * kNoteGapMs), 1, 0});
    testing_support::FixtureContent content(
        {testing_support::OneSong({{true, notes}}, (kFirstNoteMs + presses * kNoteGapMs + 2000) / 1000.0)});
    testing_support::TempDir data;
    platform::ResetAllStatics();
    platform::Log::SetEcho(false);
    platform::Prefs::CloseShared();
    platform::DataFolder::Set(data.Path());

    Measured result;
    {
        platform::Engine::Options engineOptions;
        engineOptions.clock = platform::Engine::ClockMode::Real;
        engineOptions.targetFrameRate = fps;
        platform::Engine engine(engineOptions);
        platform::media::MediaOptions mediaOptions;
        mediaOptions.display = platform::media::Display::Window;
        auto media = std::make_unique<platform::media::MediaBackend>(engine, mediaOptions);
        scenes::UseContent(content.Root());
        scenes::RegisterScenes(engine);
        menu::OptionsV2::LoadOptionsData();
        scenes::BuildPersistentObjects(engine);
        content::LoadingTransition* transition = content::LoadingTransition::instance.Get();
        transition->assetName = "Test_song";
        transition->curChartInt = 0;
        transition->isStoryMode = false;
        transition->Show(false, [&engine] { engine.LoadScene(1); });

        // The song clock's zero on the steady clock: each frame's reading bounds it from above
        // (whole milliseconds are cut down), so the least of them is within a hair of it.
        std::atomic<double> songZero{std::numeric_limits<double>::infinity()};
        std::atomic<bool> zeroKnown{false};
        int runningFrames = 0;
        std::map<int, double> judgedByNote;  // note time -> judged error, positive late
        bool listening = false;
        double cpuStart = 0, wallStart = 0;
        std::uint64_t frameStart = 0;
        const double endMs = kFirstNoteMs + presses * kNoteGapMs + 500.0;
        auto input = engine.Hooks().input;
        engine.Hooks().input = [&] {
            engine.SetTargetFrameRate(fps);  // whatever a scene asks for, the rate under test
            if (input) input();
            gameplay::Song* song = gameplay::Song::instance.Get();
            if (!song || !song->songStarted) return;
            if (!listening) {
                listening = true;
                song->onNoteResolved = [&](const gameplay::NoteObject& note, gameplay::Song::Resolution resolution,
                                           gameplay::Song::Rating, float errorMs) {
                    if (resolution == gameplay::Song::Resolution::Graded)
                        judgedByNote[static_cast<int>(std::lround(note.strumTime))] = errorMs;
                };
            }
            const double now = SteadySeconds();
            const long long ms = song->stopwatch.ElapsedMilliseconds();
            if (ms <= 0) return;
            songZero = std::min(songZero.load(), now - static_cast<double>(ms) / 1000.0);
            if (++runningFrames == 30) {
                zeroKnown = true;
                cpuStart = CpuSeconds();
                wallStart = now;
                frameStart = engine.FrameCount();
            }
            if (static_cast<double>(ms) > endMs) {
                result.cpuPerWallSecond = (CpuSeconds() - cpuStart) / (now - wallStart);
                result.framesPerSecond = static_cast<double>(engine.FrameCount() - frameStart) / (now - wallStart);
                engine.Quit();
            }
        };

        std::vector<double> sentAt(static_cast<std::size_t>(presses), 0.0);
        std::thread presser([&] {
            while (!zeroKnown) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const KeyCode key = XKeysymToKeycode(x, XK_s);
            XTestFakeMotionEvent(x, -1, 640, 360, 0);  // the window under the pointer takes the keys
            XFlush(x);
            for (int i = 0; i < presses; ++i) {
                const double at = songZero + (kFirstNoteMs + i * kNoteGapMs + JitterMs(i)) / 1000.0;
                std::this_thread::sleep_until(Steady::time_point(std::chrono::duration_cast<Steady::duration>(
                    std::chrono::duration<double>(at))));
                sentAt[static_cast<std::size_t>(i)] = SteadySeconds();
                XTestFakeKeyEvent(x, key, True, 0);
                XFlush(x);
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
                XTestFakeKeyEvent(x, key, False, 0);
                XFlush(x);
            }
        });
        engine.Run();
        presser.join();

        for (int i = 0; i < presses; ++i) {
            const int noteMs = kFirstNoteMs + i * kNoteGapMs;
            const auto judged = judgedByNote.find(noteMs);
            if (judged == judgedByNote.end()) continue;
            const double trueErrorMs = (sentAt[static_cast<std::size_t>(i)] - songZero) * 1000.0 - noteMs;
            result.differencesMs.push_back(judged->second - trueErrorMs);
        }
        result.presses = presses;
        media.reset();
        scenes::AuthoredAssets::Reset();
    }
    platform::Prefs::CloseShared();
    platform::ResetAllStatics();
    XCloseDisplay(x);
    return result;
}

void BM_XTestPressError(benchmark::State& state) {
    const int fps = static_cast<int>(state.range(0));
    Measured measured;
    for (auto _ : state) measured = PlayWithXTestPresses(fps, 40);
    if (!measured.failure.empty()) {
        state.SkipWithError(measured.failure.c_str());
        return;
    }
    double sum = 0, squares = 0;
    for (const double d : measured.differencesMs) sum += d;
    const double n = static_cast<double>(measured.differencesMs.size());
    const double mean = n > 0 ? sum / n : 0;
    for (const double d : measured.differencesMs) squares += (d - mean) * (d - mean);
    state.counters["judged"] = n;
    state.counters["presses"] = measured.presses;
    state.counters["error_mean_ms"] = mean;
    state.counters["error_spread_ms"] = n > 1 ? std::sqrt(squares / (n - 1)) : 0;
    state.counters["cpu_ms_per_s"] = measured.cpuPerWallSecond * 1000.0;
    state.counters["fps_measured"] = measured.framesPerSecond;
}
BENCHMARK(BM_XTestPressError)->Arg(60)->Arg(240)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifndef BEATDUEL_BENCH_BEFORE_TIMED_INPUT
// One read of the window between frames with nothing queued, as a song does about every
// millisecond while the pacer waits: the time per read times 1000 is its cost per second.
void BM_PollBetweenFrames(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X display: run under xvfb-run");
        return;
    }
    platform::render::Window window;
    window.PumpEvents();
    const auto start = Steady::now();
    for (auto _ : state) window.PollBetweenFrames();
    const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
    const double perRead = state.iterations() > 0 ? seconds / static_cast<double>(state.iterations()) : 0;
    state.counters["cost_ms_per_s_at_1kHz"] = perRead * 1000.0 * 1000.0;
}
BENCHMARK(BM_PollBetweenFrames);
#endif

}  // namespace

BENCHMARK_MAIN();
