/*
 * Checks the Mixer's arithmetic and source states by rendering short buffers and comparing samples
 * with values worked out by hand. In a ramp clip the sample value tells which frame was heard,
 * while constant clips make sums and gains easy to read. State carries over between calls:
 * rendering and Advance both move playing voices on, so expected values count the frames consumed
 * earlier in the test. The last test reaches a Mixer through AudioSourceCore, which holds a source
 * slot for as long as it lives.
 */
#include "TestSignals.h"

#include "platform/audio/AudioSourceCore.h"
#include "platform/audio/Mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace audio_test;
using platform::audio::AudioSourceCore;
using platform::audio::kMaxOneShots;
using platform::audio::kMaxSources;
using platform::audio::Mixer;
using platform::audio::SourceId;

// Gives two interleaved samples per frame, and the vector's element type selects the 16-bit
// Render. The call moves the mixer on even where a test discards the result.
std::vector<std::int16_t> RenderInt16(Mixer& mixer, int frames) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
    mixer.Render(out);
    return out;
}

// Selects the float Render, whose full scale is 1.0 instead of 32767.
std::vector<float> RenderFloat(Mixer& mixer, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    mixer.Render(out);
    return out;
}

// Left and right of frame `frame` of a rendered buffer.
std::pair<int, int> FrameAt(const std::vector<std::int16_t>& out, int frame) {
    return {out[static_cast<std::size_t>(2 * frame)], out[static_cast<std::size_t>(2 * frame + 1)]};
}

TEST(Mixer, TwoSourcesMixToTheSumOfTheirSignals) {
    Mixer mixer;
    const SourceId a = mixer.CreateSource();
    const SourceId b = mixer.CreateSource();
    mixer.SetClip(a, RampClip(100));
    mixer.SetClip(b, ConstantClip(60, 1000, 2000));
    mixer.Play(a);
    mixer.Play(b);

    // 120 frames outlast both clips, so three stretches are covered: both sources up to frame 59,
    // the ramp alone up to 99, then silence. Frame 0 is 1 + 1000 on the left and -1 + 2000 on the
    // right.
    const auto out = RenderInt16(mixer, 120);
    for (int i = 0; i < 120; ++i) {
        const int ramp = i < 100 ? i + 1 : 0;
        const int constantLeft = i < 60 ? 1000 : 0;
        const int constantRight = i < 60 ? 2000 : 0;
        ASSERT_EQ(FrameAt(out, i), std::make_pair(ramp + constantLeft, -ramp + constantRight)) << "frame " << i;
    }
    EXPECT_FALSE(mixer.IsPlaying(a));
    EXPECT_FALSE(mixer.IsPlaying(b));
}

// A mono clip is heard on both sides exactly as the stereo clip with both sides equal was.
TEST(Mixer, MonoClipMixesToBothSidesAsItsStereoCopyDid) {
    auto mono = std::make_shared<platform::audio::AudioClip>();
    mono->channels = 1;
    auto stereo = std::make_shared<platform::audio::AudioClip>();
    for (int i = 0; i < 300; ++i) {
        // Spreads the samples over -30000 to 29999 so that many different values go through the
        // gain. For i = 61 the product is 60817, which wraps to 817 and gives -29183.
        const auto value = static_cast<std::int16_t>((i * 997) % 60000 - 30000);
        mono->samples.push_back(value);
        stereo->samples.insert(stereo->samples.end(), {value, value});
    }
    std::vector<float> heard[2];
    // Pass 0 plays the mono clip and pass 1 the stereo one; everything else is the same, so any
    // difference comes from the channel count.
    for (int which = 0; which < 2; ++which) {
        Mixer mixer;
        mixer.SetMasterVolume(0.8f);
        const SourceId music = mixer.CreateSource();
        const SourceId voice = mixer.CreateSource();
        mixer.SetClip(music, RampClip(400));
        mixer.SetClip(voice, which == 0 ? std::shared_ptr<const platform::audio::AudioClip>(mono) : stereo);
        mixer.SetVolume(voice, 0.37f);
        mixer.SetLooping(voice, true);
        mixer.Play(music);
        mixer.Play(voice);
        heard[which] = RenderFloat(mixer, 250);
        const auto more = RenderFloat(mixer, 250);  // across the loop
        heard[which].insert(heard[which].end(), more.begin(), more.end());
        // 500 frames through a 300-frame loop leave the voice at 200.
        EXPECT_EQ(mixer.PositionFrames(voice), 200);
    }
    ASSERT_EQ(heard[0].size(), heard[1].size());
    for (std::size_t i = 0; i < heard[0].size(); ++i) {
        // Compared exactly rather than within a tolerance, so both channel layouts have to go
        // through equivalent arithmetic.
        ASSERT_EQ(heard[0][i], heard[1][i]) << "sample " << i;
    }
    // One channel means one sample per frame, so 300 samples are 300 frames and not 150.
    EXPECT_EQ(mono->FrameCount(), 300);
}

TEST(Mixer, FloatOutputIsTheScaledSumAndClampsAtFullScale) {
    Mixer mixer;
    const SourceId a = mixer.CreateSource();
    const SourceId b = mixer.CreateSource();
    mixer.SetClip(a, ConstantClip(10, 12000, 30000));
    mixer.SetClip(b, ConstantClip(10, 4000, 30000));
    mixer.Play(a);
    mixer.Play(b);
    // The left side sums to 12000 + 4000 = 16000. The right side would be 60000, beyond full
    // scale, and is held at 1.0.
    const auto out = RenderFloat(mixer, 10);
    EXPECT_FLOAT_EQ(out[0], 16000.0f / 32768.0f);
    EXPECT_FLOAT_EQ(out[1], 1.0f);

    // The clips' ten frames are used up, so both are started again for the 16-bit check, where the
    // upper limit is 32767.
    mixer.Play(a);
    mixer.Play(b);
    const auto clamped = RenderInt16(mixer, 1);
    EXPECT_EQ(FrameAt(clamped, 0), std::make_pair(16000, 32767));
}

TEST(Mixer, VolumeMuteAndMasterScaleTheSignalButNotThePosition) {
    // Source and master volume are each held within 0 to 1: 1.7 and 3.0 act as 1, while -0.3 and
    // NaN act as 0. Mute gives 0 whatever the volume is.
    const struct {
        float volume;
        bool muted;
        float master;
        float expectedGain;
    } cases[] = {
        {1.0f, false, 1.0f, 1.0f},  {0.5f, false, 1.0f, 0.5f}, {0.5f, false, 0.5f, 0.25f},
        {1.7f, false, 1.0f, 1.0f},  {-0.3f, false, 1.0f, 0.0f}, {NAN, false, 1.0f, 0.0f},
        {0.75f, true, 1.0f, 0.0f},  {1.0f, false, 3.0f, 1.0f},
    };
    for (const auto& c : cases) {
        Mixer mixer;
        const SourceId id = mixer.CreateSource();
        mixer.SetClip(id, ConstantClip(1000, 20000, -8000));
        mixer.SetVolume(id, c.volume);
        mixer.SetMuted(id, c.muted);
        mixer.SetMasterVolume(c.master);
        mixer.Play(id);
        const auto out = RenderInt16(mixer, 300);
        // With volume and master both 0.5 the gain is 0.25, so 20000 and -8000 become 5000 and
        // -2000.
        const auto expected = std::make_pair(static_cast<int>(std::lrint(20000 * c.expectedGain)),
                                             static_cast<int>(std::lrint(-8000 * c.expectedGain)));
        EXPECT_EQ(FrameAt(out, 299), expected) << "volume " << c.volume << " muted " << c.muted << " master " << c.master;
        // Holds for the silent cases too: a gain of 0 must not stop or slow the source.
        EXPECT_EQ(mixer.PositionFrames(id), 300);
        EXPECT_TRUE(mixer.IsPlaying(id));
    }
}

TEST(Mixer, MutedSourceRunsOnAndComesBackInStepWithTheOther) {
    // The song's vocals are muted on a miss and unmuted on a hit; they must never slip.
    Mixer mixer;
    const SourceId music = mixer.CreateSource();
    const SourceId vocals = mixer.CreateSource();
    mixer.SetClip(music, RampClip(5000));
    mixer.SetClip(vocals, RampClip(5000));
    mixer.Play(music);
    mixer.Play(vocals);
    for (int chunk = 0; chunk < 10; ++chunk) {
        // Chunks 1, 4 and 7 are muted, so the vocals go silent and come back several times.
        mixer.SetMuted(vocals, chunk % 3 == 1);
        const auto out = RenderInt16(mixer, 137);
        // Index of the chunk's last frame, counted from the start. In chunk 1 it is 273, so the
        // music alone gives 274; in chunk 2 it is 410, and both sources give 2 x 411 = 822.
        const int frame = chunk * 137 + 136;
        const int expected = (frame + 1) * (chunk % 3 == 1 ? 1 : 2);
        ASSERT_EQ(FrameAt(out, 136).first, expected) << "chunk " << chunk;
        ASSERT_EQ(mixer.PositionFrames(music), mixer.PositionFrames(vocals));
    }
}

TEST(Mixer, PauseHoldsThePositionAndUnPauseGoesOnFromIt) {
    Mixer mixer;
    const SourceId id = mixer.CreateSource();
    mixer.SetClip(id, RampClip(1000));
    mixer.Play(id);
    RenderInt16(mixer, 100);

    mixer.Pause(id);
    EXPECT_FALSE(mixer.IsPlaying(id));
    const auto paused = RenderInt16(mixer, 50);
    EXPECT_EQ(FrameAt(paused, 49), std::make_pair(0, 0));
    // Advance moves time without producing samples, and it must leave a paused source where it is,
    // just as rendering does.
    mixer.Advance(500);
    EXPECT_EQ(mixer.PositionFrames(id), 100);

    mixer.UnPause(id);
    EXPECT_TRUE(mixer.IsPlaying(id));
    const auto resumed = RenderInt16(mixer, 10);
    // 100 frames were heard before the pause, so the next ramp value is 101: nothing is skipped or
    // repeated.
    EXPECT_EQ(FrameAt(resumed, 0), std::make_pair(101, -101));
    EXPECT_EQ(mixer.PositionFrames(id), 110);
}

TEST(Mixer, LoopWrapsToTheExactFrameAcrossManyWraps) {
    Mixer mixer;
    const SourceId id = mixer.CreateSource();
    mixer.SetClip(id, RampClip(7));
    mixer.SetLooping(id, true);
    mixer.Play(id);
    // 30 frames are four passes of 7 and 2 frames more, so the last sample is 29 % 7 + 1 = 2 and
    // the position ends at 2.
    const auto out = RenderInt16(mixer, 30);
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(FrameAt(out, i).first, i % 7 + 1) << "frame " << i;
    }
    EXPECT_EQ(mixer.PositionFrames(id), 30 % 7);
    EXPECT_TRUE(mixer.IsPlaying(id));

    // Clearing the loop at position 2 lets the current pass play out: five frames with values 3 to
    // 7, then silence.
    mixer.SetLooping(id, false);
    const auto tail = RenderInt16(mixer, 10);
    EXPECT_EQ(FrameAt(tail, 4).first, 7);
    EXPECT_EQ(FrameAt(tail, 5).first, 0);
    EXPECT_FALSE(mixer.IsPlaying(id));
}

TEST(Mixer, ClipThatEndsStopsWithItsTimeAtTheLength) {
    // The song's end is found by comparing the music's time with its length, so an ended clip
    // must not read as back at the start.
    Mixer mixer;
    const SourceId id = mixer.CreateSource();
    mixer.SetClip(id, ConstantClip(44100, 1, 1));
    mixer.Play(id);
    // Goes 5900 frames past the end; the position must stop at frame 44100, which is 1.0 second,
    // rather than run on or wrap.
    mixer.Advance(50000);
    EXPECT_FALSE(mixer.IsPlaying(id));
    EXPECT_DOUBLE_EQ(mixer.TimeSeconds(id), 1.0);

    // Play on an ended source begins again at frame 0 instead of staying at the end.
    mixer.Play(id);
    EXPECT_TRUE(mixer.IsPlaying(id));
    EXPECT_EQ(mixer.PositionFrames(id), 0);
}

TEST(Mixer, StopRewindsAndPlayRestartsFromTheStart) {
    Mixer mixer;
    const SourceId id = mixer.CreateSource();
    mixer.SetClip(id, RampClip(1000));
    mixer.Play(id);
    RenderInt16(mixer, 250);

    mixer.Play(id);  // restart while playing
    EXPECT_EQ(FrameAt(RenderInt16(mixer, 1), 0).first, 1);

    // Stopping from the paused state has to clear the pause as well as rewind, so neither state is
    // reported afterwards.
    mixer.Pause(id);
    mixer.Stop(id);
    EXPECT_FALSE(mixer.IsPlaying(id));
    EXPECT_FALSE(mixer.IsPaused(id));
    EXPECT_EQ(mixer.TimeSeconds(id), 0.0);
    EXPECT_EQ(FrameAt(RenderInt16(mixer, 1), 0).first, 0);

    mixer.Play(id);
    EXPECT_EQ(FrameAt(RenderInt16(mixer, 1), 0).first, 1);
}

TEST(Mixer, SetTimeMovesToTheNearestFrameWithinTheClip) {
    Mixer mixer;
    const SourceId id = mixer.CreateSource();
    mixer.SetTimeSeconds(id, 0.5);  // no clip yet: nothing to move
    EXPECT_EQ(mixer.PositionFrames(id), 0);

    mixer.SetClip(id, RampClip(30000));
    mixer.Play(id);
    mixer.SetTimeSeconds(id, 0.5);
    // 0.5 x 44100 is frame 22050, and the ramp counts from 1, so the sample there is 22051.
    EXPECT_EQ(mixer.PositionFrames(id), 22050);
    EXPECT_EQ(FrameAt(RenderInt16(mixer, 1), 0).first, 22051);

    // Times outside the clip are clamped to its ends instead of being refused.
    mixer.SetTimeSeconds(id, -2.0);
    EXPECT_EQ(mixer.PositionFrames(id), 0);
    mixer.SetTimeSeconds(id, 99.0);
    // The clip's length is an allowed position with no frame left to play, so the next render ends
    // the source.
    EXPECT_EQ(mixer.PositionFrames(id), 30000);
    RenderInt16(mixer, 1);
    EXPECT_FALSE(mixer.IsPlaying(id));
}

TEST(Mixer, NewClipStopsAndRewindsTheSource) {
    Mixer mixer;
    const SourceId id = mixer.CreateSource();
    mixer.SetClip(id, RampClip(1000));
    mixer.Play(id);
    RenderInt16(mixer, 100);
    // This ramp starts at 1000, so the sample read below can only come from the new clip's first
    // frame.
    mixer.SetClip(id, RampClip(500, 1000));
    EXPECT_FALSE(mixer.IsPlaying(id));
    EXPECT_EQ(mixer.PositionFrames(id), 0);
    mixer.Play(id);
    EXPECT_EQ(FrameAt(RenderInt16(mixer, 1), 0).first, 1000);

    // With its clip taken away a source has nothing to play, and Play leaves it stopped without an
    // error.
    mixer.SetClip(id, nullptr);
    mixer.Play(id);
    EXPECT_FALSE(mixer.IsPlaying(id));
}

TEST(Mixer, OneShotsOverlapAtTheirScaleAndFreeTheirVoiceWhenDone) {
    Mixer mixer;
    const SourceId id = mixer.CreateSource();
    const auto click = ConstantClip(100, 1000, -1000);
    mixer.SetVolume(id, 0.5f);
    mixer.PlayOneShot(id, click);
    RenderInt16(mixer, 40);
    // The one-shot's own scale multiplies the source's volume: 0.5 x 0.5 x 1000 gives 250, against
    // 500 for the first click.
    mixer.PlayOneShot(id, click, 0.5f);
    EXPECT_EQ(mixer.PlayingOneShots(id), 2);
    // IsPlaying speaks of the source's own clip; running one-shots do not count.
    EXPECT_FALSE(mixer.IsPlaying(id));

    // The first click has 60 of its 100 frames left, so both sound up to frame 59. The second ends
    // exactly with this buffer, and both voices must then be free.
    const auto out = RenderInt16(mixer, 100);
    EXPECT_EQ(FrameAt(out, 0), std::make_pair(500 + 250, -500 - 250));   // both
    EXPECT_EQ(FrameAt(out, 60), std::make_pair(250, -250));              // the first has ended
    EXPECT_EQ(mixer.PlayingOneShots(id), 0);
    EXPECT_EQ(click.use_count(), 1) << "a finished one-shot still holds its clip";
}

TEST(Mixer, OneShotsFollowTheirSourcesPauseMuteAndStop) {
    Mixer mixer;
    const SourceId id = mixer.CreateSource();
    const SourceId other = mixer.CreateSource();
    mixer.PlayOneShot(id, RampClip(100));
    mixer.PlayOneShot(other, ConstantClip(100, 7, 7));
    RenderInt16(mixer, 10);

    mixer.Pause(id);
    // Pausing the source also holds its one-shot after 10 frames, leaving just the other source's
    // 7.
    EXPECT_EQ(FrameAt(RenderInt16(mixer, 5), 0).first, 7);
    mixer.UnPause(id);
    // The held one-shot goes on with its next value, 11, so the five paused frames cost it
    // nothing.
    EXPECT_EQ(FrameAt(RenderInt16(mixer, 1), 0).first, 11 + 7);

    mixer.SetMuted(id, true);
    // Unlike a pause, a mute lets the one-shot run: value 12 passes unheard here, and 13 is next.
    EXPECT_EQ(FrameAt(RenderInt16(mixer, 1), 0).first, 7);
    mixer.SetMuted(id, false);
    EXPECT_EQ(FrameAt(RenderInt16(mixer, 1), 0).first, 13 + 7);

    // Stop discards the one-shots of its own source and must leave those of other sources running.
    mixer.Stop(id);
    EXPECT_EQ(mixer.PlayingOneShots(id), 0);
    EXPECT_EQ(mixer.PlayingOneShots(other), 1);
}

TEST(Mixer, FullOneShotPoolGivesTheOldestVoiceToTheNewSound) {
    Mixer mixer;
    const SourceId id = mixer.CreateSource();
    const auto first = ConstantClip(1000, 1, 1);
    const auto others = ConstantClip(1000, 2, 2);
    mixer.PlayOneShot(id, first);
    // Starts at 1 because the first one-shot already takes a voice; the loop fills the pool
    // exactly.
    for (std::size_t i = 1; i < kMaxOneShots; ++i) {
        mixer.PlayOneShot(id, others);
    }
    EXPECT_EQ(mixer.PlayingOneShots(id), static_cast<int>(kMaxOneShots));
    mixer.PlayOneShot(id, others);
    EXPECT_EQ(mixer.PlayingOneShots(id), static_cast<int>(kMaxOneShots));
    EXPECT_EQ(first.use_count(), 1) << "the oldest one-shot should have been replaced";
    // Each voice now adds 2. Had the first sound survived in place of another, the sum would be
    // one less.
    EXPECT_EQ(FrameAt(RenderInt16(mixer, 1), 0).first, 2 * static_cast<int>(kMaxOneShots));
}

TEST(Mixer, PlaybackTimeMatchesTheFramesRenderedInAnyChunking) {
    // The chunk sizes cover three cases: 1000 lands exactly on the wrap, 64 and 511 cross it
    // inside a buffer, and 44100 passes the 20000-frame end twice in one call.
    for (const int chunk : {1, 64, 511, 1000, 44100}) {
        Mixer mixer;
        const SourceId id = mixer.CreateSource();
        mixer.SetClip(id, RampClip(20000));
        mixer.SetLooping(id, true);
        mixer.Play(id);
        std::int64_t rendered = 0;
        while (rendered < 50000) {
            const auto out = RenderInt16(mixer, chunk);
            ASSERT_EQ(FrameAt(out, 0).first, rendered % 20000 + 1) << "chunk " << chunk;
            rendered += chunk;
            // At a multiple of 20000 the time must read 0 and not the clip's length.
            ASSERT_DOUBLE_EQ(mixer.TimeSeconds(id), static_cast<double>(rendered % 20000) / 44100.0);
        }
    }
}

TEST(Mixer, AdvanceMovesEveryVoiceExactlyAsRendering) {
    // Builds one source that loops, one that ends and carries two one-shots, and a muted one, so
    // each kind of voice is compared.
    const auto setUp = [](Mixer& mixer) {
        const auto looping = mixer.CreateSource();
        mixer.SetClip(looping, RampClip(333));
        mixer.SetLooping(looping, true);
        const auto once = mixer.CreateSource();
        mixer.SetClip(once, RampClip(2000));
        const auto muted = mixer.CreateSource();
        mixer.SetClip(muted, RampClip(3000));
        mixer.SetMuted(muted, true);
        for (const auto id : {looping, once, muted}) {
            mixer.Play(id);
        }
        mixer.PlayOneShot(once, RampClip(1500));
        mixer.PlayOneShot(once, RampClip(2500));
        return std::vector{looping, once, muted};
    };
    Mixer rendered;
    Mixer advanced;
    const auto ids = setUp(rendered);
    // The same calls in the same order give the same slots, so the ids from the first mixer are
    // valid for this one too.
    setUp(advanced);
    // The running totals are 100, 1334, 1335, 2035 and 6035. The 1500-frame one-shot and the
    // 2000-frame clip both end within the fourth call, the 2500-frame one-shot and the 3000-frame
    // clip within the fifth.
    for (const int frames : {100, 1234, 1, 700, 4000}) {
        RenderInt16(rendered, frames);
        advanced.Advance(frames);
        for (const auto id : ids) {
            ASSERT_EQ(rendered.PositionFrames(id), advanced.PositionFrames(id)) << "after " << frames;
            ASSERT_EQ(rendered.IsPlaying(id), advanced.IsPlaying(id));
        }
        ASSERT_EQ(rendered.PlayingOneShots(ids[1]), advanced.PlayingOneShots(ids[1]));
    }
}

TEST(Mixer, SourceSlotsAreCheckedAndReused) {
    Mixer mixer;
    std::vector<SourceId> ids;
    for (std::size_t i = 0; i < kMaxSources; ++i) {
        ids.push_back(mixer.CreateSource());
    }
    EXPECT_THROW(mixer.CreateSource(), std::runtime_error);

    const auto clip = RampClip(100);
    mixer.SetClip(ids[3], clip);
    mixer.Play(ids[3]);
    mixer.PlayOneShot(ids[3], clip);
    mixer.ReleaseSource(ids[3]);
    // Releasing must drop the source's clip and its one-shot's, leaving the test's own pointer as
    // the single owner.
    EXPECT_EQ(clip.use_count(), 1);
    // An index within range is refused as well when its slot has been released; the next line
    // tries the first index beyond the range.
    EXPECT_THROW(mixer.Play(ids[3]), std::out_of_range);
    EXPECT_THROW(mixer.Play(SourceId{static_cast<std::uint16_t>(kMaxSources)}), std::out_of_range);

    // With the other slots still taken, the new source can only get the one just released, and it
    // must not inherit the playing state.
    const SourceId reused = mixer.CreateSource();
    EXPECT_EQ(reused.index, ids[3].index);
    EXPECT_FALSE(mixer.IsPlaying(reused));
    EXPECT_EQ(mixer.Volume(reused), 1.0f);
}

TEST(AudioSourceCore, HoldsItsSlotForItsLifetimeAndReportsTheClipLength) {
    Mixer mixer;
    {
        // The enclosing scope ends this source's life, which must give its slot back: the loop
        // below needs all kMaxSources slots.
        AudioSourceCore music(mixer);
        EXPECT_EQ(music.ClipLengthSeconds(), 0.0);
        music.SetClip(ConstantClip(88200, 5, 5));
        music.SetVolume(0.75f);
        music.Play();
        mixer.Advance(44100);
        // 88200 frames last 2 seconds, and 44100 of them have gone by, so 1 second is left.
        EXPECT_DOUBLE_EQ(music.ClipLengthSeconds() - music.TimeSeconds(), 1.0);
        EXPECT_TRUE(music.IsPlaying());
    }
    std::vector<std::unique_ptr<AudioSourceCore>> sources;
    for (std::size_t i = 0; i < kMaxSources; ++i) {
        sources.push_back(std::make_unique<AudioSourceCore>(mixer));
    }
    EXPECT_THROW(AudioSourceCore{mixer}, std::runtime_error);
}

}  // namespace
