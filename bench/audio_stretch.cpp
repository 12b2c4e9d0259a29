// The music rate's cost: one second of a song's instrumental and vocals played at 1.5x (so 1.5 s
// of their clips), mixed in 256-frame device buffers as the audio thread does, against the same
// at 1x, which never touches the stretcher. The time per iteration is the CPU time of one
// second of played audio on one core; "allocations_per_buffer" counts the heap allocations of
// the mixing.
#include "platform/audio/AudioFormat.h"
#include "platform/audio/Mixer.h"
#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <span>
#include <vector>

namespace {

using namespace platform::audio;

// Two detuned tones and a little noise: something with the texture of music to stretch.
std::shared_ptr<const AudioClip> MusicLike(double seconds, double hertz, unsigned seed) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "music";
    const auto frames = static_cast<std::size_t>(seconds * kMixerSampleRate);
    clip->samples.resize(frames * kMixerChannels);
    for (std::size_t i = 0; i < frames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double t = static_cast<double>(i) / kMixerSampleRate;
        const double value = 6000.0 * std::sin(2 * std::numbers::pi * hertz * t) +
                             3000.0 * std::sin(2 * std::numbers::pi * hertz * 1.503 * t) +
                             static_cast<double>(static_cast<int>(seed >> 20) - 2048);
        clip->samples[2 * i] = static_cast<std::int16_t>(value);
        clip->samples[2 * i + 1] = static_cast<std::int16_t>(-value);
    }
    return clip;
}

void BM_SongAtRate(benchmark::State& state) {
    const float rate = static_cast<float>(state.range(0)) / 100.0f;
    Mixer mixer;
    const auto music = MusicLike(30.0, 220.0, 1), vocals = MusicLike(30.0, 330.0, 2);
    for (const auto& clip : {music, vocals}) {
        const SourceId id = mixer.CreateSource();
        mixer.SetClip(id, clip);
        mixer.SetLooping(id, true);
        mixer.SetVolume(id, 0.75f);
        mixer.SetTempo(id, rate);
        mixer.Play(id);
    }
    constexpr std::size_t kBlock = 256;
    std::vector<float> block(kBlock * kMixerChannels);
    long buffers = 0;
    testing_support::StartCountingAllocations();
    for (auto _ : state) {
        for (std::size_t done = 0; done < kMixerSampleRate; done += kBlock) {
            mixer.Render(std::span<float>(block));
            benchmark::DoNotOptimize(block.data());
            ++buffers;
        }
        benchmark::ClobberMemory();
    }
    const long allocations = testing_support::StopCountingAllocations();
    state.counters["allocations_per_buffer"] = static_cast<double>(allocations) / static_cast<double>(std::max(1L, buffers));
    state.counters["clip_seconds_per_second"] = rate;
}

}  // namespace

// 100: the music as it is; 150: stretched to 1.5x; 50 and 200: the ends of the range.
BENCHMARK(BM_SongAtRate)->Arg(100)->Arg(150)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
