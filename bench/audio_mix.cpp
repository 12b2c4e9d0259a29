// Mixing cost: one second of audio from eight playing sources (music, vocals and six effects),
// rendered in device-sized blocks. The time per iteration is the time to mix one second, and the
// "realtime" counter says how many seconds of audio one second of CPU mixes.
#include "platform/audio/AudioFormat.h"
#include "platform/audio/Mixer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <span>
#include <vector>

namespace {

using namespace platform::audio;

std::shared_ptr<const AudioClip> Tone(double seconds, double hertz) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "tone";
    const auto frames = static_cast<std::size_t>(seconds * kMixerSampleRate);
    clip->samples.resize(frames * kMixerChannels);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto value = static_cast<std::int16_t>(
            8000.0 * std::sin(2.0 * std::numbers::pi * hertz * static_cast<double>(i) / kMixerSampleRate));
        clip->samples[2 * i] = value;
        clip->samples[2 * i + 1] = value;
    }
    return clip;
}

template <typename Sample>
void MixOneSecondOfEightSources(benchmark::State& state) {
    Mixer mixer;
    std::vector<SourceId> sources;
    for (int i = 0; i < 8; ++i) {
        const SourceId id = mixer.CreateSource();
        // Clips of different lengths so the loops wrap at different places.
        mixer.SetClip(id, Tone(3.0 + 0.37 * i, 220.0 * (i + 1)));
        mixer.SetLooping(id, true);
        mixer.SetVolume(id, 0.75f);
        mixer.Play(id);
        sources.push_back(id);
    }
    const auto blockFrames = static_cast<std::size_t>(state.range(0));
    std::vector<Sample> block(blockFrames * kMixerChannels);
    for (auto _ : state) {
        for (std::size_t done = 0; done < kMixerSampleRate; done += blockFrames) {
            const std::size_t frames = std::min<std::size_t>(blockFrames, kMixerSampleRate - done);
            mixer.Render(std::span<Sample>(block.data(), frames * kMixerChannels));
            benchmark::DoNotOptimize(block.data());
        }
        benchmark::ClobberMemory();
    }
    state.counters["realtime"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_MixFloat(benchmark::State& state) {
    MixOneSecondOfEightSources<float>(state);
}

void BM_MixInt16(benchmark::State& state) {
    MixOneSecondOfEightSources<std::int16_t>(state);
}

}  // namespace

BENCHMARK(BM_MixFloat)->Arg(512)->Arg(2048)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixInt16)->Arg(512)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
