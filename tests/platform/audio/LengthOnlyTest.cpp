// A clip known by its length alone, for runs nobody hears, must last exactly as long as the whole
// decode of the same file: the run's clock and song end are read from it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TestSignals.h"
#include "platform/audio/AudioDecode.h"
#include "platform/audio/Mixer.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::audio::ClipForm;
using platform::audio::DecodeAudioFile;

// One row of the table below. `name` becomes the suffix of the generated test's name, so it must
// be unique and hold only letters, digits and underscores.
struct LengthCase {
    const char* name;
    int channels;
    int rate;
    double seconds;
};

class LengthOnly : public testing::TestWithParam<LengthCase> {};

// Both clips come from the same file, and the whole decode is the yardstick rather than `seconds *
// rate`. The test therefore needs no assumption about how encoding or rate conversion rounds the
// length.
TEST_P(LengthOnly, VorbisLastsAsLongAsItsWholeDecodeAndHoldsNoSamples) {
    const LengthCase& c = GetParam();
    testing_support::TempDir dir;
    const fs::path file = dir.Path() / "clip.ogg";
    audio_test::WriteFile(file, audio_test::VorbisBytes(audio_test::Music(c.seconds, c.channels, c.rate), c.channels, c.rate));
    const auto whole = DecodeAudioFile(file);
    const auto silent = DecodeAudioFile(file, ClipForm::LengthOnly);
    EXPECT_EQ(silent->FrameCount(), whole->FrameCount());
    EXPECT_EQ(silent->channels, whole->channels);
    EXPECT_TRUE(silent->samples.empty());
    EXPECT_EQ(silent->stream, nullptr);
}

// The rates differ so that the length is also checked where source frames and mixer frames are not
// the same: 2.7 s at 48000 Hz is 129600 frames, but 119070 at 44100 Hz.
INSTANTIATE_TEST_SUITE_P(Files, LengthOnly,
                         testing::Values(LengthCase{"monoAtTheMixerRate", 1, 44100, 1.3},
                                         LengthCase{"stereoStreamedMusic", 2, 44100, 21.0},
                                         LengthCase{"stereoAt48k", 2, 48000, 2.7},
                                         LengthCase{"monoAt22k", 1, 22050, 1.1},
                                         LengthCase{"fourChannelsAt32k", 4, 32000, 0.9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LengthOnlyClips, EveryDemoSoundLastsAsLongAsItsWholeDecode) {
    const char* content = std::getenv("BEATDUEL_DEMO_CONTENT");
    // The null check must come first, since a path cannot be built from a null pointer. Without
    // the folder the test is skipped, not failed.
    if (!content || !fs::is_directory(fs::path(content) / "audio")) GTEST_SKIP() << "no demo content";
    // Counts the files compared, so that a walk that finds no .ogg file fails instead of passing
    // with nothing checked.
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(content) / "audio")) {
        if (entry.path().extension() != ".ogg") continue;
        const auto whole = DecodeAudioFile(entry.path());
        const auto silent = DecodeAudioFile(entry.path(), ClipForm::LengthOnly);
        EXPECT_EQ(silent->FrameCount(), whole->FrameCount()) << entry.path();
        EXPECT_EQ(silent->channels, whole->channels) << entry.path();
        ++checked;
    }
    EXPECT_GT(checked, 0) << "the demo content holds Ogg Vorbis sounds";
}

TEST(LengthOnlyClips, WavIsDecodedWholeAndASilentClipMixesAsSilenceToItsEnd) {
    testing_support::TempDir dir;
    const fs::path wav = dir.Path() / "click.wav";
    audio_test::WriteFile(wav, audio_test::WavBytes(audio_test::Tone(0.1, 1, 44100, 440, 0.5), 1, 44100,
                                                    audio_test::WavEncoding::Signed16));
    EXPECT_FALSE(DecodeAudioFile(wav, ClipForm::LengthOnly)->samples.empty()) << "a WAV tells no length worth trusting";

    const fs::path ogg = dir.Path() / "tone.ogg";
    audio_test::WriteFile(ogg, audio_test::VorbisBytes(audio_test::Tone(0.5, 2, 44100, 440, 0.5), 2, 44100));
    const auto silent = DecodeAudioFile(ogg, ClipForm::LengthOnly);
    platform::audio::Mixer mixer;
    const auto source = mixer.CreateSource();
    mixer.SetClip(source, silent);
    mixer.Play(source);
    // Filled with 1.0 so that a zero proves the mixer wrote it. There are two floats a frame, and
    // 100 frames more than the clip has, so a clip of 22050 frames gets 44300 floats and the
    // render runs past its end.
    std::vector<float> out(static_cast<std::size_t>(silent->FrameCount() + 100) * 2, 1.0f);
    mixer.Render(out);
    // ASSERT stops at the first wrong sample instead of reporting thousands.
    for (float sample : out) ASSERT_EQ(sample, 0.0f);
    EXPECT_FALSE(mixer.IsPlaying(source)) << "it ended at its length";
}

}  // namespace
