// Full-screen video as a multiple of real time: the demo video apple.mp4 (480 x 270, 24
// pictures a second, AAC stereo) played from open to end through PlayFullScreen on the manual
// clock at 60 frames a second, each frame also drawn offscreen (picture upload, the video canvas,
// the software renderer), the same without drawing, and the decoder alone pulling its pictures
// as fast as it can. The
// "x_realtime" counter is seconds of video per second of wall time. Meant for a 2-core machine:
//     taskset -c 0,1 build/bench/video_play
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/media/MediaBackend.h"
#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoPlayer.h"

namespace {

namespace fs = std::filesystem;

fs::path Videos() {
    const char* content = std::getenv("BEATDUEL_DEMO_CONTENT");
    return (content ? fs::path(content) : fs::path(BEATDUEL_BENCH_CONTENT)) / "videos";
}

// Plays apple.mp4 to its end at the size given by the benchmark's arguments, drawing each
// frame offscreen when `draw` is set; returns false (after flagging the error) if it cannot.
void Play(benchmark::State& state, bool draw) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    platform::Log::SetEcho(false);
    const platform::render::SizeI size{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    double videoSeconds = 0.0;
    for (auto _ : state) {
        platform::Engine::Options options;
        options.clock = platform::Engine::ClockMode::Manual;
        options.screenWidth = size.width;
        options.screenHeight = size.height;
        platform::Engine engine(options);
        platform::media::MediaOptions media;
        media.display = platform::media::Display::Headless;
        media.size = size;
        platform::media::MediaBackend backend(engine, media);
        platform::video::SetVideoFolder(Videos());
        auto playback = platform::video::PlayFullScreen("apple.mp4");
        while (!playback->IsDone()) {
            engine.RunFrame();
            if (draw) backend.DrawFrame();
        }
        if (playback->Outcome() != platform::video::VideoOutcome::Finished) {
            state.SkipWithError(("cannot play apple.mp4: " + playback->Error()).c_str());
            return;
        }
        videoSeconds += playback->DurationSeconds();
    }
    state.counters["x_realtime"] = benchmark::Counter(videoSeconds, benchmark::Counter::kIsRate);
}

void PlayAndDraw(benchmark::State& state) { Play(state, true); }
BENCHMARK(PlayAndDraw)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();

// The same without drawing: decoding, scaling, texture upload and the frame loop.
void PlayWithoutDrawing(benchmark::State& state) { Play(state, false); }
BENCHMARK(PlayWithoutDrawing)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();

void DecodeOnly(benchmark::State& state) {
    const platform::render::SizeI bounds{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    double videoSeconds = 0.0;
    for (auto _ : state) {
        platform::video::VideoDecoder decoder(Videos() / "apple.mp4", bounds);
        if (decoder.GetState(platform::video::VideoDecoder::Wait::UntilKnown) != platform::video::VideoDecoder::State::Ready) {
            state.SkipWithError(("cannot decode apple.mp4: " + decoder.Error()).c_str());
            return;
        }
        double t = 0.0;
        while (!decoder.Exhausted()) {
            const auto* frame = decoder.FrameAt(t, platform::video::VideoDecoder::Wait::UntilKnown);
            benchmark::DoNotOptimize(frame);
            t += decoder.FrameSeconds();
        }
        videoSeconds += decoder.LastEndSeconds();
    }
    state.counters["x_realtime"] = benchmark::Counter(videoSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(DecodeOnly)->Args({480, 270})->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
