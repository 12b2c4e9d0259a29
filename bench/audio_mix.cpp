// Mixing cost: one second of audio from eight playing sources (music, vocals and six effects),
// rendered in device-sized blocks. The time per iteration is the time to mix one second, and the
// "realtime" counter says how many seconds of audio one second of CPU mixes.
//
// BM_MixSongBuffer is one 256-frame device buffer of a song as the audio thread mixes it, with
// its heap allocations counted: /0 as clips were kept before (everything whole and stereo), /1
// whole but compact (the vocals and effects mono), /2 as they are now (compact, and the music
// and vocals streamed). The streamed case waits for its worker when the benchmark outruns it
// (it mixes far faster than real time), so its CPU time is the mixing cost to read.
#include "platform/audio/AudioFormat.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/StreamedPcm.h"
#include "support/AllocationCounter.h"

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

std::int16_t SineAt(std::int64_t frame, double hertz) {
    return static_cast<std::int16_t>(8000.0 * std::sin(2.0 * std::numbers::pi * hertz * static_cast<double>(frame) / kMixerSampleRate));
}

std::shared_ptr<const AudioClip> WholeSine(double seconds, double hertz, int channels) {
    auto clip = std::make_shared<AudioClip>();
    clip->channels = channels;
    const auto frames = static_cast<std::int64_t>(seconds * kMixerSampleRate);
    for (std::int64_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) clip->samples.push_back(SineAt(i, hertz));
    }
    return clip;
}

// A decoder stand-in that copies from a table, so the worker is never what the benchmark waits on.
class TableSource : public PcmSource {
public:
    TableSource(std::shared_ptr<const AudioClip> table) : table_(std::move(table)) {}
    void Seek(std::int64_t frame) override { position_ = frame; }
    std::int64_t Read(std::int16_t* out, std::int64_t frames) override {
        const std::int64_t count = std::min(frames, table_->FrameCount() - position_);
        std::copy_n(table_->samples.data() + position_ * table_->channels, count * table_->channels, out);
        position_ += count;
        return count;
    }

private:
    std::shared_ptr<const AudioClip> table_;
    std::int64_t position_ = 0;
};

std::shared_ptr<const AudioClip> StreamedSine(double seconds, double hertz, int channels) {
    auto table = WholeSine(seconds, hertz, channels);
    auto clip = std::make_shared<AudioClip>();
    clip->channels = channels;
    const std::int64_t frames = table->FrameCount();
    clip->stream = std::make_unique<StreamedPcm>(std::make_unique<TableSource>(std::move(table)), frames, channels, "sine");
    return clip;
}

void BM_MixSongBuffer(benchmark::State& state) {
    const bool compact = state.range(0) >= 1;
    const bool streamed = state.range(0) == 2;
    Mixer mixer;
    const double seconds = 60.0;
    std::vector<SourceId> sources;
    for (int i = 0; i < 8; ++i) {
        const SourceId id = mixer.CreateSource();
        if (i == 0) {
            mixer.SetClip(id, streamed ? StreamedSine(seconds, 220.0, 2) : WholeSine(seconds, 220.0, 2));
        } else if (i == 1) {
            mixer.SetClip(id, streamed ? StreamedSine(seconds, 440.0, 1) : WholeSine(seconds, 440.0, compact ? 1 : 2));
        } else {
            mixer.SetClip(id, WholeSine(0.5 + 0.1 * i, 110.0 * i, compact ? 1 : 2));
        }
        mixer.SetLooping(id, true);
        mixer.SetVolume(id, 0.75f);
        mixer.Play(id);
        sources.push_back(id);
    }
    std::vector<float> block(256 * kMixerChannels);
    testing_support::StartCountingAllocations();
    for (auto _ : state) {
        mixer.Render(std::span<float>(block));
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    const long allocations = testing_support::StopCountingAllocations();
    state.counters["allocations_per_buffer"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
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
BENCHMARK(BM_MixSongBuffer)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
