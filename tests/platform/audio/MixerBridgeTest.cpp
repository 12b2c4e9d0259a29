/*
 * Drives a MixerBridge from both of its ends: edits go to a front Mixer, Exchange publishes them
 * and brings rendered progress back into that same Mixer, and Render produces samples as a device
 * callback would. Up to the last test both ends run on one thread, so a test decides exactly which
 * callbacks fall between an edit and its Exchange. A check on the front's position therefore needs
 * an Exchange after the Render it is about. The last test renders on a real thread and checks only
 * what must hold under any interleaving.
 */
#include "TestSignals.h"

#include "platform/audio/MixerBridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace audio_test;
using platform::audio::Mixer;
using platform::audio::MixerBridge;
using platform::audio::SourceId;

// The audio thread's side, called here on the test's thread so every interleaving is chosen.
std::vector<float> AudioCallback(MixerBridge& bridge, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    bridge.Render(out);
    return out;
}

// Turns a 16-bit sample value into the float the output carries for it, with 32768 as full scale.
float Level(int value) {
    return static_cast<float>(value) / 32768.0f;
}

// Both sources carry the same ramp, so in step they sum to twice its value and a slip of one frame
// shows. front must be declared before music and vocals, whose initialisers call CreateSource on
// it.
struct SongPair {
    Mixer front;
    MixerBridge bridge;
    SourceId music = front.CreateSource();
    SourceId vocals = front.CreateSource();

    explicit SongPair(int frames = 10000) {
        front.SetClip(music, RampClip(frames));
        front.SetClip(vocals, RampClip(frames));
        bridge.Exchange(front);
    }
};

TEST(MixerBridge, StartsOfOneFrameReachTheAudioThreadAtTheSameSample) {
    SongPair song;
    AudioCallback(song.bridge, 256);
    song.front.Play(song.music);
    AudioCallback(song.bridge, 256);  // a callback falls between the two Play calls
    song.front.Play(song.vocals);
    song.bridge.Exchange(song.front);

    const auto out = AudioCallback(song.bridge, 256);
    for (int i = 0; i < 256; ++i) {
        // Each ramp begins at 1, so two sources starting on this buffer's first frame give 2, 4, 6
        // and so on.
        ASSERT_FLOAT_EQ(out[static_cast<std::size_t>(2 * i)], Level(2 * (i + 1))) << "frame " << i;
    }
    song.bridge.Exchange(song.front);
    EXPECT_EQ(song.front.PositionFrames(song.music), 256);
    EXPECT_EQ(song.front.PositionFrames(song.vocals), 256);
}

TEST(MixerBridge, EditsOverrideReportsThatPredateThem) {
    SongPair song;
    song.front.Play(song.music);
    song.bridge.Exchange(song.front);
    AudioCallback(song.bridge, 300);

    song.front.SetTimeSeconds(song.music, 0.0);
    song.bridge.Exchange(song.front);  // the report says 300, but the seek came later
    EXPECT_EQ(song.front.PositionFrames(song.music), 0);
    // Hearing the ramp's first value shows that the seek reached the rendering side and not just
    // the front's number.
    EXPECT_FLOAT_EQ(AudioCallback(song.bridge, 100)[0], Level(1));
    song.bridge.Exchange(song.front);
    EXPECT_EQ(song.front.PositionFrames(song.music), 100);

    // These 50 frames are not yet reported when Stop comes, so the next Exchange meets a stale
    // position of 150 that must not undo the rewind.
    AudioCallback(song.bridge, 50);
    song.front.Stop(song.music);
    song.bridge.Exchange(song.front);
    EXPECT_FALSE(song.front.IsPlaying(song.music));
    EXPECT_EQ(song.front.PositionFrames(song.music), 0);
    EXPECT_FLOAT_EQ(AudioCallback(song.bridge, 1)[0], 0.0f);
}

TEST(MixerBridge, PauseHoldsTheAudioThreadsExactPosition) {
    SongPair song;
    song.front.Play(song.music);
    song.bridge.Exchange(song.front);
    AudioCallback(song.bridge, 300);

    song.front.Pause(song.music);
    song.bridge.Exchange(song.front);
    // The last Exchange before the pause came ahead of the 300 frames, so this position can only
    // have come back with the one just made.
    EXPECT_EQ(song.front.PositionFrames(song.music), 300);
    AudioCallback(song.bridge, 500);
    song.bridge.Exchange(song.front);
    EXPECT_EQ(song.front.PositionFrames(song.music), 300);

    song.front.UnPause(song.music);
    song.bridge.Exchange(song.front);
    EXPECT_FLOAT_EQ(AudioCallback(song.bridge, 1)[0], Level(301));
}

TEST(MixerBridge, EndsComeBackAndClipsAreReleasedOnTheFrameLoop) {
    SongPair song(100);
    auto shot = ConstantClip(50, 9, 9);
    auto oldMusic = song.front.Clip(song.music);
    song.front.Play(song.music);
    song.front.PlayOneShot(song.vocals, shot);
    song.bridge.Exchange(song.front);
    // 120 frames outlast both the 100-frame music and the 50-frame one-shot, so both end inside
    // this callback.
    AudioCallback(song.bridge, 120);

    song.bridge.Exchange(song.front);
    EXPECT_FALSE(song.front.IsPlaying(song.music));
    EXPECT_DOUBLE_EQ(song.front.TimeSeconds(song.music), 100.0 / 44100.0);
    EXPECT_EQ(song.front.PlayingOneShots(song.vocals), 0);

    song.front.SetClip(song.music, RampClip(10));
    song.bridge.Exchange(song.front);
    AudioCallback(song.bridge, 1);   // the audio thread lets go of both clips...
    song.bridge.Exchange(song.front);  // ...and they come back to be dropped here
    // A count of 1 is the test's own pointer: neither the front nor the bridge still holds the
    // clip.
    EXPECT_EQ(shot.use_count(), 1);
    EXPECT_EQ(oldMusic.use_count(), 1);
}

TEST(MixerBridge, MusicAndVocalsStayLockedWhileTheAudioThreadRendersConcurrently) {
    SongPair song(5000);
    song.front.SetLooping(song.music, true);
    song.front.SetLooping(song.vocals, true);
    const auto click = ConstantClip(300, 100, 100);

    // Renders as fast as it can until the test's frames are over (or an assertion leaves).
    struct AudioThread {
        MixerBridge& bridge;
        std::atomic<bool> stop{false};
        // Declared last because the new thread reads bridge and stop at once, so both must be
        // initialised before it starts.
        std::thread thread{[this] {
            std::vector<float> out(128 * 2);
            while (!stop.load()) {
                bridge.Render(out);
            }
        }};
        // Also runs when an ASSERT returns early. The join has to finish before song is destroyed,
        // and destroying a thread that is still joinable would end the process.
        ~AudioThread() {
            stop = true;
            thread.join();
        }
    } audio{song.bridge};
    // A fixed seed repeats the same edits on each run; only the thread timing varies.
    std::mt19937 random(7);
    for (int frame = 0; frame < 3000; ++frame) {
        // Play, Pause and UnPause are applied to both sources before a single Exchange, while
        // muting and one-shots must not move a position. Equal positions are thus required
        // whatever is drawn.
        switch (random() % 6) {
        case 0:
            song.front.Play(song.music);
            song.front.Play(song.vocals);
            break;
        case 1: song.front.SetMuted(song.vocals, !song.front.Muted(song.vocals)); break;
        case 2:
            song.front.Pause(song.music);
            song.front.Pause(song.vocals);
            break;
        case 3:
            song.front.UnPause(song.music);
            song.front.UnPause(song.vocals);
            break;
        default: song.front.PlayOneShot(song.music, click); break;
        }
        song.bridge.Exchange(song.front);
        ASSERT_EQ(song.front.PositionFrames(song.music), song.front.PositionFrames(song.vocals)) << "frame " << frame;
        std::this_thread::yield();
    }
}

}  // namespace
