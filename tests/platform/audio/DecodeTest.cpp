/*
 * Synthesises tones, encodes them in memory as WAV or Vorbis, decodes them and compares the 16-bit
 * result with what the source should have become at the mixer rate. Lossy or resampled audio
 * cannot be compared sample by sample, so the parameterised test measures level and zero crossings
 * instead; WAV input already in the mixer's format is compared exactly. The remaining tests cover
 * naming and content detection for files, concurrent decoding against single-threaded references,
 * and damaged input, which must raise AudioDecodeError with the clip name or path in its message.
 */
#include "TestSignals.h"

#include "platform/audio/AudioDecode.h"
#include "platform/audio/AudioFormat.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>

namespace {

using namespace audio_test;
using platform::audio::AudioDecodeError;
using platform::audio::DecodeAudioFile;
using platform::audio::DecodeAudioMemory;
using platform::audio::kMixerSampleRate;

constexpr double kToneSeconds = 0.5;
// At 44100 Hz one period is exactly 100 samples, and at 11025 Hz it is still 25, so the tone stays
// far below half the sample rate in each format tested.
constexpr double kToneHertz = 441.0;
constexpr double kLeftAmplitude = 0.5;

enum class Container { Wav, Vorbis };

struct DecodeCase {
    const char* name;
    Container container;
    // Read only for WAV; the Vorbis rows fill it in, but Encode ignores it.
    WavEncoding encoding;
    int rate;
    int channels;
    double levelTolerance;  // relative; lossy and 8-bit sources are allowed more
};

// The source: a tone on the left, the same tone at half level on the right (stereo sources).
std::vector<float> SourceSignal(const DecodeCase& c) {
    std::vector<float> samples = Tone(kToneSeconds, c.channels, c.rate, kToneHertz, kLeftAmplitude);
    if (c.channels == 2) {
        // Samples are interleaved, so the odd indices are the right channel. The level difference
        // lets the test notice swapped or mixed channels.
        for (std::size_t i = 1; i < samples.size(); i += 2) {
            samples[i] *= 0.5f;
        }
    }
    return samples;
}

std::vector<std::byte> Encode(const DecodeCase& c) {
    const std::vector<float> samples = SourceSignal(c);
    return c.container == Container::Wav ? WavBytes(samples, c.channels, c.rate, c.encoding)
                                         : VorbisBytes(samples, c.channels, c.rate);
}

// Level and pitch of one channel, measured away from the edges where resamplers ramp in.
struct Measure {
    double rms = 0.0;
    double hertz = 0.0;
};

// Measures frames from begin up to but not including end. The range must not be empty, because its
// length is a divisor.
Measure MeasureChannel(const platform::audio::AudioClip& clip, int channel, std::int64_t begin, std::int64_t end) {
    double sum = 0.0;
    int crossings = 0;
    double previous = 0.0;
    for (std::int64_t i = begin; i < end; ++i) {
        const double value = clip.samples[static_cast<std::size_t>(i * clip.channels + channel)] / 32768.0;
        sum += value * value;
        // The first frame has no predecessor to compare with. Zero counts as positive, so a sample
        // landing exactly on zero is not counted as two crossings.
        if (i > begin && (previous < 0.0) != (value < 0.0)) {
            ++crossings;
        }
        previous = value;
    }
    const double seconds = static_cast<double>(end - begin) / kMixerSampleRate;
    // A tone crosses zero twice per cycle, hence the division by 2. For example, 353 crossings in
    // 17640 frames (0.4 s at 44100 Hz) give 441.25 Hz, so one crossing more or less shifts the
    // result by 1.25 Hz.
    return {std::sqrt(sum / static_cast<double>(end - begin)), crossings / 2.0 / seconds};
}

std::shared_ptr<const platform::audio::AudioClip> DecodeBytes(const std::vector<std::byte>& bytes, const std::string& name) {
    return DecodeAudioMemory(bytes, name);
}

class DecodeFormats : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeFormats, ConvertsToTheMixerRateKeepingChannelsLengthLevelAndPitch) {
    const DecodeCase& c = GetParam();
    const auto clip = DecodeBytes(Encode(c), c.name);

    EXPECT_EQ(clip->name, c.name);
    // Fatal, because the frame arithmetic and sample indexing below rely on this channel count.
    ASSERT_EQ(clip->channels, c.channels) << "mono stays mono";
    ASSERT_EQ(clip->samples.size() % static_cast<std::size_t>(c.channels), 0u);
    const auto sourceFrames = static_cast<std::int64_t>(SourceSignal(c).size()) / c.channels;
    const std::int64_t frames = clip->FrameCount();
    // Adding half the source rate rounds the integer division to the nearest frame: 16000 frames
    // at 32000 Hz become 22050 at 44100 Hz.
    EXPECT_EQ(frames, (sourceFrames * kMixerSampleRate + c.rate / 2) / c.rate);

    const Measure left = MeasureChannel(*clip, 0, frames / 10, frames - frames / 10);
    // The RMS of a sine is its amplitude over the square root of 2, here about 0.354.
    const double expectedRms = kLeftAmplitude / std::sqrt(2.0);
    EXPECT_NEAR(left.rms, expectedRms, expectedRms * c.levelTolerance);
    EXPECT_NEAR(left.hertz, kToneHertz, kToneHertz * 0.02);
    // The last few milliseconds are where a resampler's flush loses or zeroes sound.
    const Measure tail = MeasureChannel(*clip, 0, frames - 300, frames - 30);
    // These 270 frames hold only about 2.7 periods, and a partial period skews the RMS, so the
    // tolerance is wider and pitch is not checked.
    EXPECT_NEAR(tail.rms, expectedRms, expectedRms * 0.1);

    if (c.channels == 2) {
        const Measure right = MeasureChannel(*clip, 1, frames / 10, frames - frames / 10);
        // Swapped channels would read twice this level and an even mix of both 1.5 times, well
        // outside the tolerance.
        EXPECT_NEAR(right.rms, expectedRms / 2, expectedRms / 2 * c.levelTolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Audio, DecodeFormats,
    testing::Values(DecodeCase{"wav16_44100_stereo", Container::Wav, WavEncoding::Signed16, 44100, 2, 0.01},
                    DecodeCase{"wav16_22050_mono", Container::Wav, WavEncoding::Signed16, 22050, 1, 0.02},
                    DecodeCase{"wav8_11025_mono", Container::Wav, WavEncoding::Unsigned8, 11025, 1, 0.05},
                    DecodeCase{"wavfloat_48000_stereo", Container::Wav, WavEncoding::Float32, 48000, 2, 0.02},
                    DecodeCase{"ogg_44100_stereo", Container::Vorbis, WavEncoding::Signed16, 44100, 2, 0.05},
                    DecodeCase{"ogg_22050_mono", Container::Vorbis, WavEncoding::Signed16, 22050, 1, 0.05},
                    DecodeCase{"ogg_32000_stereo", Container::Vorbis, WavEncoding::Signed16, 32000, 2, 0.05}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

// The left channel climbs and the right falls by one 16-bit step per frame, so frame 5 must decode
// to 5 and -5. Even a slight gain, resampling or a channel swap would show.
TEST(AudioDecode, WavAtTheMixerFormatComesThroughSampleForSample) {
    std::vector<float> samples;
    for (int i = 0; i < 200; ++i) {
        samples.push_back(static_cast<float>(i) / 32767.0f);
        samples.push_back(static_cast<float>(-i) / 32767.0f);
    }
    const auto clip = DecodeBytes(WavBytes(samples, 2, 44100, WavEncoding::Signed16), "exact");
    ASSERT_EQ(clip->FrameCount(), 200);
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(clip->samples[static_cast<std::size_t>(2 * i)], i);
        ASSERT_EQ(clip->samples[static_cast<std::size_t>(2 * i + 1)], -i);
    }
}

TEST(AudioDecode, FileIsNamedAfterItsStemAndDecodedByContentNotExtension) {
    testing_support::TempDir dir;
    const auto tone = Tone(0.1, 1, 44100, 441, 0.5);
    WriteFile(dir.Path() / "count_in.ogg", VorbisBytes(tone, 1, 44100));
    WriteFile(dir.Path() / "actually_vorbis.wav", VorbisBytes(tone, 1, 44100));
    WriteFile(dir.Path() / "click.wav", WavBytes(tone, 1, 44100, WavEncoding::Signed16));

    for (const char* file : {"count_in.ogg", "actually_vorbis.wav", "click.wav"}) {
        const auto clip = DecodeAudioFile(dir.Path() / file);
        EXPECT_EQ(clip->name, std::filesystem::path(file).stem().string());
        EXPECT_NEAR(clip->LengthSeconds(), 0.1, 0.005) << file;
    }
}

// The references are decoded before any thread starts. Even-numbered workers take the Vorbis data
// and odd ones the WAV, both at 22050 Hz so that rate conversion runs concurrently as well.
TEST(AudioDecode, DecodesOnSeveralThreadsAtOnceWithTheSameResult) {
    const auto tone = Tone(0.3, 1, 22050, 441, 0.5);
    const std::vector<std::vector<std::byte>> files = {VorbisBytes(tone, 1, 22050),
                                                       WavBytes(tone, 1, 22050, WavEncoding::Signed16)};
    std::vector<std::vector<std::int16_t>> expected;
    for (const auto& file : files) {
        expected.push_back(DecodeBytes(file, "reference")->samples);
    }
    std::vector<std::vector<std::int16_t>> results(8);
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < results.size(); ++i) {
        // i is captured by value because the loop goes on changing it. Each worker writes only its
        // own slot in a vector sized beforehand, so no lock is needed, and the slots are read
        // after the joins.
        workers.emplace_back([&, i] {
            for (int round = 0; round < 5; ++round) {
                results[i] = DecodeBytes(files[i % files.size()], "worker")->samples;
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i], expected[i % files.size()]) << "worker " << i;
    }
}

// Copies by length, so embedded zero bytes survive and no terminator is added; the RIFF case below
// depends on this.
std::vector<std::byte> Text(const std::string& text) {
    const auto* bytes = reinterpret_cast<const std::byte*>(text.data());
    return {bytes, bytes + text.size()};
}

// Works on its own copy, leaving the caller's data whole. The size must not exceed the length, or
// resize would append zeros instead of cutting.
std::vector<std::byte> Prefix(std::vector<std::byte> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// The cuts leave a recognisable start: 30 bytes of WAV end before any sample data, and 60 bytes of
// Ogg hold little more than the first Vorbis header page.
TEST(AudioDecode, BrokenDataFailsWithAMessageNamingIt) {
    const auto tone = Tone(0.2, 2, 44100, 441, 0.5);
    const auto wav = WavBytes(tone, 2, 44100, WavEncoding::Signed16);
    const auto ogg = VorbisBytes(tone, 2, 44100);
    const struct {
        const char* name;
        std::vector<std::byte> bytes;
    } cases[] = {
        {"empty.ogg", {}},
        {"text.wav", Text("this is not a sound at all")},
        {"riff_without_chunks.wav", Text(std::string("RIFF\x04\0\0\0WAVE", 12))},
        {"wav_cut_in_header.wav", Prefix(wav, 30)},
        {"ogg_tag_then_junk.ogg", Text("OggS and then nothing a decoder could read, only words")},
        {"ogg_cut_in_headers.ogg", Prefix(ogg, 60)},
    };
    for (const auto& c : cases) {
        try {
            DecodeBytes(c.bytes, c.name);
            ADD_FAILURE() << c.name << " decoded without error";
        } catch (const AudioDecodeError& error) {
            EXPECT_NE(std::string(error.what()).find(c.name), std::string::npos) << error.what();
        }
    }
}

TEST(AudioDecode, UnreadableFileFailsWithAMessageNamingThePath) {
    testing_support::TempDir dir;
    WriteFile(dir.Path() / "broken.ogg", Text("OggS but broken"));
    // Three different failures: no such file, a folder instead of a file, and a readable file with
    // undecodable content. The last shows that content errors must carry the full path too.
    for (const auto& path : {dir.Path() / "missing.ogg", dir.Path(), dir.Path() / "broken.ogg"}) {
        try {
            DecodeAudioFile(path);
            ADD_FAILURE() << path << " decoded without error";
        } catch (const AudioDecodeError& error) {
            EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
        }
    }
}

}  // namespace
