/*
 * Checks what moves playback on: a clock that turns elapsed seconds into whole frames, and an
 * AudioSystem that runs either on that clock or on an SDL audio device. Clock results are exact
 * and are compared with frame counts worked out beforehand. The device tests pick SDL's driver
 * through an environment variable, which has to be set before Open, and expect progress rather
 * than a fixed rate. Sources are created on the system's own mixer, and AdvanceFrame is called for
 * each simulated frame in both modes.
 */
#include "TestSignals.h"

#include "platform/audio/AudioSourceCore.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClockDrivenOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace audio_test;
using platform::audio::AudioMode;
using platform::audio::AudioSourceCore;
using platform::audio::AudioSystem;
using platform::audio::ClockDrivenOutput;
using platform::audio::Mixer;

TEST(ClockDrivenOutput, FollowsTheClockToTheFrameWithoutDrift) {
    // A step of 1/60 is a whole 735 frames, but 1/144 is 306.25 and 0.0173 is 762.93, so the
    // fraction must be carried from step to step. 216000 steps of 1/60 make an hour, long enough
    // for small errors to add up. A step of 0.00001 is less than half a frame, so many calls
    // advance by nothing.
    const struct {
        double stepSeconds;
        int steps;
        std::int64_t exactFrames;  // floor(steps x step x 44100), worked out by hand
    } cases[] = {{1.0 / 60, 60, 44100},     {1.0 / 60, 216000, 158760000}, {1.0 / 144, 1440, 441000},
                 {0.001, 1000, 44100},      {0.0173, 5000, 3814650},       {1.0 / 30, 7, 10290},
                 {1.0 / 60, 1, 735},        {0.00001, 1000, 441}};
    for (const auto& c : cases) {
        Mixer mixer;
        const auto id = mixer.CreateSource();
        mixer.SetClip(id, RampClip(44100));
        mixer.SetLooping(id, true);
        mixer.Play(id);

        ClockDrivenOutput clock;
        std::int64_t advanced = 0;
        // A step may give its whole frames or one more, never a larger catch-up. At 306.25 frames,
        // four steps must total 1225: three of 306 and one of 307.
        const auto fewest = static_cast<std::int64_t>(std::floor(c.stepSeconds * 44100));
        for (int i = 0; i < c.steps; ++i) {
            const std::int64_t frames = clock.AdvanceBy(mixer, c.stepSeconds);
            ASSERT_TRUE(frames == fewest || frames == fewest + 1) << "step " << i << ": " << frames;
            advanced += frames;
        }
        EXPECT_EQ(advanced, c.exactFrames) << c.stepSeconds << " x " << c.steps;
        EXPECT_EQ(clock.ElapsedFrames(), c.exactFrames);
        // The source loops over 44100 frames, so its position is the total with whole passes taken
        // off.
        EXPECT_EQ(mixer.PositionFrames(id), c.exactFrames % 44100);
    }
}

TEST(AudioSystem, ClockModeAdvancesPlaybackByTheFrameTime) {
    AudioSystem audio;
    ASSERT_EQ(audio.Open(AudioMode::Clock), AudioMode::Clock);
    AudioSourceCore music(audio.GetMixer());
    AudioSourceCore vocals(audio.GetMixer());
    music.SetClip(ConstantClip(44100 * 3, 1, 1));
    vocals.SetClip(ConstantClip(44100 * 3, 1, 1));
    music.Play();
    vocals.Play();
    // 120 steps of 1/60 make 2 seconds. The vocals are muted on every seventh frame, which must
    // not hold them back.
    for (int frame = 0; frame < 120; ++frame) {
        vocals.SetMute(frame % 7 == 0);
        audio.AdvanceFrame(1.0 / 60);
    }
    EXPECT_DOUBLE_EQ(music.TimeSeconds(), 2.0);
    EXPECT_DOUBLE_EQ(vocals.TimeSeconds(), 2.0);
    // One second, or 60 steps, is left. The limit of 90 makes a source that fails to end fail the
    // test instead of hanging it.
    for (int frame = 0; frame < 90 && music.IsPlaying(); ++frame) {
        audio.AdvanceFrame(1.0 / 60);
    }
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_DOUBLE_EQ(music.ClipLengthSeconds() - music.TimeSeconds(), 0.0);
}

// Sets an environment variable for the test's lifetime.
class ScopedEnv {
public:
    // Keeps the name as a pointer without copying it, so the string must outlive this object; the
    // tests pass literals.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // Copied into a string because the text getenv points to may change once setenv is
            // called.
            old_ = old;
        }
        setenv(name, value, 1);
    }
    // Puts the earlier value back, or removes the variable if there was none; the optional keeps
    // an unset variable apart from an empty one.
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(AudioSystem, DeviceThatCannotOpenWarnsOnceAndFallsBackToTheClock) {
    // Declared before the AudioSystem so that it is destroyed after it, and the variable stays set
    // for the system's whole life.
    const ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    std::vector<std::string> warnings;
    AudioSystem audio([&](std::string_view line) { warnings.emplace_back(line); });
    // Open returns the mode really in effect, which need not be the one asked for.
    EXPECT_EQ(audio.Open(AudioMode::Device), AudioMode::Clock);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("audio"), std::string::npos);
    EXPECT_EQ(warnings[0].find('\n'), std::string::npos);

    AudioSourceCore music(audio.GetMixer());
    music.SetClip(ConstantClip(44100, 1, 1));
    music.Play();
    // The system stays usable after the failed open: a quarter of a second moves the music by
    // 11025 frames.
    audio.AdvanceFrame(0.25);
    EXPECT_DOUBLE_EQ(music.TimeSeconds(), 0.25);
}

TEST(AudioSystem, DeviceDrivesPlaybackAndHandsItsPositionBackOnClose) {
    // Under the dummy driver the device takes samples at no particular rate, so this only checks
    // that the callback plays what the frame loop published.
    const ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    std::vector<std::string> warnings;
    AudioSystem audio([&](std::string_view line) { warnings.emplace_back(line); });
    AudioSourceCore music(audio.GetMixer());
    music.SetClip(ConstantClip(44100 * 60, 100, 100));
    // Playback starts before the device is opened, so Open has to take over a source that is
    // already running.
    music.Play();
    ASSERT_EQ(audio.Open(AudioMode::Device), AudioMode::Device) << (warnings.empty() ? "" : warnings[0]);
    // The dummy device runs at any size, so it gets the short buffer asked for first.
    EXPECT_NE(audio.DeviceDescription().find(", 256-frame buffer"), std::string::npos) << audio.DeviceDescription();

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The deadline keeps a device that takes no samples from hanging the test. AdvanceFrame
    // belongs in the loop because the time is read from the frame loop's own mixer.
    while (music.TimeSeconds() < 0.05 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        audio.AdvanceFrame(1.0 / 60);
    }
    EXPECT_GE(music.TimeSeconds(), 0.05);
    EXPECT_TRUE(music.IsPlaying());

    audio.Close();
    EXPECT_EQ(audio.Mode(), AudioMode::Clock);
    // Read after Close, when the device no longer moves playback, so the exact comparison below is
    // possible.
    const std::int64_t atClose = audio.GetMixer().PositionFrames(music.Id());
    EXPECT_GT(atClose, 0);
    audio.AdvanceFrame(0.5);
    // Half a second adds 22050 frames to the position the device left, so the clock goes on from
    // there instead of from an older one.
    EXPECT_EQ(audio.GetMixer().PositionFrames(music.Id()), atClose + 22050);
    EXPECT_TRUE(warnings.empty());
}

}  // namespace
