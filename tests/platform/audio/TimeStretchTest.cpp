// Sources at another tempo: the mixer stretches them to the tempo's length at the source's
// pitch, keeps the ones at one tempo together, tells where in the clip the listener is, and
// renders on the audio thread without allocating.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <span>
#include <tuple>
#include <vector>

#include "TestSignals.h"
#include "support/AllocationCounter.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/MixerBridge.h"

namespace {

using platform::audio::AudioClip;
using platform::audio::kMixerSampleRate;
using platform::audio::Mixer;

std::shared_ptr<const AudioClip> ClipOf(const std::vector<float>& stereo) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "tone";
    clip->samples.reserve(stereo.size());
    for (const float v : stereo) clip->samples.push_back(static_cast<std::int16_t>(std::lround(v * 32767.0f)));
    return clip;
}

// Renders the mixer in 256-frame blocks until the source stops and the stretcher runs dry.
std::vector<float> RenderToEnd(Mixer& mixer, platform::audio::SourceId id) {
    std::vector<float> out;
    std::vector<float> block(256 * 2);
    for (int i = 0; i < 100000 && mixer.IsPlaying(id); ++i) {
        mixer.Render(block);
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

// The strongest frequency of the left channel over `frames` from `start` (a power of two).
double PeakHertz(const std::vector<float>& stereo, std::size_t start, std::size_t frames) {
    std::vector<std::complex<double>> x(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(frames));
        x[i] = stereo[2 * (start + i)] * window;
    }
    // Iterative radix-2 FFT.
    for (std::size_t i = 1, j = 0; i < frames; ++i) {
        std::size_t bit = frames >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (std::size_t len = 2; len <= frames; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
        for (std::size_t i = 0; i < frames; i += len) {
            std::complex<double> w = 1;
            for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
                const auto u = x[i + k], v = x[i + k + len / 2] * w;
                x[i + k] = u + v;
                x[i + k + len / 2] = u - v;
            }
        }
    }
    std::size_t best = 1;
    for (std::size_t k = 1; k < frames / 2; ++k)
        if (std::abs(x[k]) > std::abs(x[best])) best = k;
    // Between bins, from the neighbours' magnitudes.
    const double a = std::abs(x[best - 1]), b = std::abs(x[best]), c = std::abs(x[best + 1]);
    const double shift = 0.5 * (a - c) / (a - 2 * b + c);
    return (static_cast<double>(best) + shift) * kMixerSampleRate / static_cast<double>(frames);
}

}  // namespace

TEST(TimeStretch, TheStretchedToneHasTheTempoLengthAndTheSourcePitch) {
    constexpr double kSeconds = 4.0;
    constexpr double kHertz = 440.0;
    const auto clip = ClipOf(audio_test::Tone(kSeconds, 2, kMixerSampleRate, kHertz, 0.5));
    for (const float tempo : {0.5f, 0.75f, 1.5f, 2.0f}) {
        SCOPED_TRACE(tempo);
        Mixer mixer;
        const auto id = mixer.CreateSource();
        mixer.SetClip(id, clip);
        mixer.SetTempo(id, tempo);
        mixer.Play(id);
        const std::vector<float> out = RenderToEnd(mixer, id);
        const double seconds = static_cast<double>(out.size() / 2) / kMixerSampleRate;
        // The stretcher still holds its latency's worth when the clip runs out.
        EXPECT_NEAR(seconds, kSeconds / tempo, 0.15);
        const double hertz = PeakHertz(out, out.size() / 4, 8192);
        EXPECT_NEAR(hertz, kHertz, 2.0) << "pitch kept";
        float loudest = 0;
        for (std::size_t i = out.size() / 4; i < out.size() / 2; ++i) loudest = std::max(loudest, std::abs(out[i]));
        EXPECT_NEAR(loudest, 0.5f, 0.08f) << "at its own level";
    }
}

TEST(TimeStretch, SourcesAtOneTempoStayTogetherAndOneShotsKeepTheirOwnSpeed) {
    // The same tone on two sources at half volume each is the tone at full volume, only if both
    // went through the stretcher as one.
    const auto half = ClipOf(audio_test::Tone(2.0, 2, kMixerSampleRate, 300.0, 0.25));
    const auto whole = ClipOf(audio_test::Tone(2.0, 2, kMixerSampleRate, 300.0, 0.5));
    Mixer two, one;
    const auto a = two.CreateSource(), b = two.CreateSource(), c = one.CreateSource();
    for (auto [mixer, id, clip] : {std::tuple{&two, a, half}, std::tuple{&two, b, half}, std::tuple{&one, c, whole}}) {
        mixer->SetClip(id, clip);
        mixer->SetTempo(id, 1.5f);
        mixer->Play(id);
    }
    const auto mixedTwo = RenderToEnd(two, a);
    const auto mixedOne = RenderToEnd(one, c);
    ASSERT_EQ(mixedTwo.size(), mixedOne.size());
    double worst = 0;
    for (std::size_t i = 0; i < mixedOne.size(); ++i) worst = std::max(worst, std::abs(double(mixedTwo[i]) - mixedOne[i]));
    EXPECT_LT(worst, 2e-4);

    // A one-shot on a stretched source plays at its own length.
    Mixer mixer;
    const auto id = mixer.CreateSource();
    mixer.SetClip(id, half);
    mixer.SetTempo(id, 2.0f);
    mixer.Play(id);
    mixer.PlayOneShot(id, audio_test::ConstantClip(1000, 100, 100));
    std::vector<float> block(256 * 2);
    for (int i = 0; i < 3; ++i) mixer.Render(block);
    EXPECT_EQ(mixer.PlayingOneShots(id), 1) << "768 frames in, a 1000-frame one-shot still plays";
    mixer.Render(block);
    EXPECT_EQ(mixer.PlayingOneShots(id), 0);
}

TEST(TimeStretch, PositionsRunAtTheTempoAndWhatIsHeardIsWhereTheClipIs) {
    // Advancing without sound (headless): exactly the tempo's frames, fractions carried.
    Mixer silent;
    const auto id = silent.CreateSource();
    silent.SetClip(id, audio_test::ConstantClip(kMixerSampleRate * 10, 0, 0));
    silent.SetTempo(id, 1.5f);
    silent.Play(id);
    for (int i = 0; i < 60; ++i) silent.Advance(735);  // a second at 60 fps
    EXPECT_EQ(silent.PositionFrames(id), 66150);

    // A click at 1.0 s of the clip, played at 1.5x through the audio thread's bridge: the block
    // it comes out in says that part of the clip is heard there.
    for (const float tempo : {0.5f, 0.75f, 1.25f, 1.5f, 2.0f}) {
    SCOPED_TRACE(tempo);
    std::vector<float> clickTrack(static_cast<std::size_t>(kMixerSampleRate) * 3 * 2, 0.0f);
    // 20 ms of a loud tone: a shorter click may fall in a stretch the stretcher leaves out.
    for (int i = 0; i < kMixerSampleRate / 50; ++i) {
        const float v = 0.9f * static_cast<float>(std::sin(2 * std::numbers::pi * 1000.0 * i / kMixerSampleRate));
        clickTrack[2 * (kMixerSampleRate + i)] = clickTrack[2 * (kMixerSampleRate + i) + 1] = v;
    }
    Mixer front;
    const auto music = front.CreateSource();
    front.SetClip(music, ClipOf(clickTrack));
    front.SetTempo(music, tempo);
    front.Play(music);
    platform::audio::MixerBridge bridge;
    std::vector<float> block(256 * 2);
    double heardAtClick = -1;
    for (int b = 0; b < 800 && heardAtClick < 0; ++b) {
        bridge.Exchange(front);
        bridge.Render(block, {true, b * 256.0 / kMixerSampleRate, 0});
        bridge.Exchange(front);
        const auto heard = bridge.Heard(music, front);
        ASSERT_TRUE(heard.has_value());
        for (int i = 0; i < 256; ++i) {
            if (std::abs(block[2 * i]) > 0.3f) {
                heardAtClick = heard->frames + i * tempo;
                break;
            }
        }
    }
    ASSERT_GE(heardAtClick, 0) << "the click came out";
    // Near the clip's own second: the stretcher moves a sound by up to about its search window
    // (seen from -30 ms at 0.5x to +21 ms at 1.5x), and the onset of a cross-faded burst is
    // found a little late.
    EXPECT_NEAR(heardAtClick / kMixerSampleRate, 1.0, 0.035);
    }
}

TEST(TimeStretch, TheAudioThreadRendersWithoutAllocating) {
    const auto clip = ClipOf(audio_test::Tone(20.0, 2, kMixerSampleRate, 440.0, 0.3));
    Mixer front;
    const auto music = front.CreateSource();
    const auto voices = front.CreateSource();
    for (const auto id : {music, voices}) {
        front.SetClip(id, clip);
        front.SetTempo(id, 1.5f);
        front.Play(id);
    }
    platform::audio::MixerBridge bridge;
    bridge.Exchange(front);  // the frame loop prepares the stretcher and hands it over
    std::vector<float> block(1024 * 2);
    long allocations = 0;
    // The frame loop edits and publishes between callbacks: a new tempo, a seek, a pause; only
    // the callbacks are counted.
    for (int f = 0; f < 300; ++f) {
        if (f == 50) front.SetTempo(voices, 0.5f), front.SetTempo(music, 0.5f);
        if (f == 80) front.SetTimeSeconds(music, 2.0), front.SetTimeSeconds(voices, 2.0);
        if (f == 120) front.Pause(music);
        if (f == 130) front.UnPause(music);
        if (f == 150) front.SetTempo(voices, 2.0f), front.SetTempo(music, 2.0f);
        bridge.Exchange(front);
        testing_support::StartCountingAllocations();
        bridge.Render(std::span<float>(block.data(), static_cast<std::size_t>((f % 4 + 1) * 256 * 2)));
        allocations += testing_support::StopCountingAllocations();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(front.IsPlaying(music));
}
