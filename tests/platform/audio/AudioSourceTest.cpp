#include "TestSignals.h"

#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/media/MediaBackend.h"
#include "support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>

namespace {

using namespace audio_test;
using platform::AudioSource;
using platform::audio::AudioMode;
using platform::audio::AudioSystem;
using testing_support::HeadlessGame;

constexpr double kSample = 1.0 / 44100;

// The level the mixer puts out now for one frame, left channel, as a multiple of full scale.
float LevelNow(AudioSystem& system) {
    std::array<float, 2> frame{};
    system.GetMixer().Render(frame);
    return frame[0];
}

float Level(std::int16_t sample) { return static_cast<float>(sample) / 32768.0f; }

TEST(AudioSource, PlaybackTimeFollowsTheManualClock) {
    // Without any system opened the sources fall back on their own silent one; with the
    // headless media backend they play through its clock-driven system. Either way the position
    // is the time since Play, to the sample.
    enum class Backend { None, HeadlessMedia };
    const struct {
        int framesPerSecond;
        Backend backend;
    } cases[] = {{60, Backend::None},  {50, Backend::None},          {144, Backend::None},
                 {48, Backend::None},  {60, Backend::HeadlessMedia}, {144, Backend::HeadlessMedia}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.framesPerSecond << " fps, backend " << static_cast<int>(c.backend));
        HeadlessGame game(c.framesPerSecond);
        std::optional<platform::media::MediaBackend> media;
        if (c.backend == Backend::HeadlessMedia) {
            platform::media::MediaOptions options;
            options.display = platform::media::Display::Headless;
            media.emplace(game.engine(), options);
        }
        auto& music = game.MakeObject("music").AddComponent<AudioSource>();
        music.clip = ConstantClip(44100 * 10, 1, 1);
        game.StepFrames(3);
        music.Play();
        const double startedAt = game.engine().TimeSinceStart();
        EXPECT_EQ(music.Time(), 0.0);
        for (int frame = 1; frame <= 3 * c.framesPerSecond; ++frame) {
            game.StepFrames(1);
            const double elapsed = game.engine().TimeSinceStart() - startedAt;
            ASSERT_NEAR(music.Time(), elapsed, kSample) << "frame " << frame;
            if (44100 % c.framesPerSecond == 0) {
                ASSERT_EQ(music.Time(), frame * (44100 / c.framesPerSecond) / 44100.0) << "frame " << frame;
            }
        }
        EXPECT_TRUE(music.IsPlaying());
    }
}

TEST(AudioSource, EndsLoopsPausesAndStops) {
    HeadlessGame game(60);
    auto& once = game.MakeObject("once").AddComponent<AudioSource>();
    auto& looped = game.MakeObject("looped").AddComponent<AudioSource>();
    once.clip = ConstantClip(22050, 1, 1);  // half a second
    looped.clip = once.clip;
    looped.loop = true;
    once.Play();
    looped.Play();

    game.StepFrames(45);  // 0.75 s
    EXPECT_FALSE(once.IsPlaying());
    EXPECT_DOUBLE_EQ(once.Time(), 0.5);  // a finished clip stands at its length
    EXPECT_TRUE(looped.IsPlaying());
    EXPECT_DOUBLE_EQ(looped.Time(), 0.25);

    looped.Pause();
    game.StepFrames(30);
    EXPECT_FALSE(looped.IsPlaying());
    EXPECT_TRUE(looped.IsPaused());
    EXPECT_DOUBLE_EQ(looped.Time(), 0.25);
    looped.UnPause();
    game.StepFrames(6);
    EXPECT_TRUE(looped.IsPlaying());
    EXPECT_DOUBLE_EQ(looped.Time(), 0.35);

    looped.Stop();
    EXPECT_FALSE(looped.IsPlaying());
    EXPECT_EQ(looped.Time(), 0.0);
    game.StepFrames(6);
    EXPECT_EQ(looped.Time(), 0.0);

    looped.Play();
    game.StepFrames(6);
    looped.SetTime(0.45);
    game.StepFrames(6);  // 0.55 wraps to 0.05
    EXPECT_NEAR(looped.Time(), 0.05, kSample);

    // A new clip stops the old one and rewinds; Play then starts the new one.
    looped.clip = ConstantClip(44100, 1, 1);
    EXPECT_FALSE(looped.IsPlaying());
    EXPECT_EQ(looped.Time(), 0.0);
}

TEST(AudioSource, FieldsReachTheMixerByTheEndOfTheFrame) {
    HeadlessGame game(60);
    AudioSystem system;
    system.Open(AudioMode::Clock);  // current from now on; the test advances it by rendering
    ASSERT_EQ(AudioSystem::Current(), &system);

    auto& vocals = game.MakeObject("vocals").AddComponent<AudioSource>();
    vocals.clip = ConstantClip(44100 * 10, 16384, 16384);
    vocals.Play();
    EXPECT_FLOAT_EQ(LevelNow(system), 0.5f);

    // Set in the middle of a frame by game code, seen by the mixer once the frame is over.
    struct Miss : platform::Component {
        AudioSource* source = nullptr;
        float volume = 1.0f;
        bool mute = false;
        void OnFrame() override {
            source->volume = volume;
            source->mute = mute;
        }
    };
    auto& miss = game.MakeObject("miss").AddComponent<Miss>();
    miss.source = &vocals;
    const struct {
        float volume;
        bool mute;
        float expected;
    } steps[] = {{0.5f, false, 0.25f}, {0.5f, true, 0.0f}, {1.0f, false, 0.5f}, {-3.0f, false, 0.0f}, {7.0f, false, 0.5f}};
    for (const auto& step : steps) {
        miss.volume = step.volume;
        miss.mute = step.mute;
        game.StepFrames(1);
        EXPECT_FLOAT_EQ(LevelNow(system), step.expected) << step.volume << (step.mute ? " muted" : "");
    }
    EXPECT_TRUE(vocals.IsPlaying());  // muted vocals keep their place
}

TEST(AudioSource, OneShotsOverlapAtTheSourceVolume) {
    HeadlessGame game(60);
    AudioSystem system;
    system.Open(AudioMode::Clock);
    auto& ui = game.MakeObject("ui").AddComponent<AudioSource>();
    ui.volume = 0.5f;
    const auto click = ConstantClip(4410, 8192, 8192);
    ui.PlayOneShot(click);
    ui.PlayOneShot(click, 0.5f);  // the second does not cut the first
    EXPECT_FLOAT_EQ(LevelNow(system), 0.5f * (Level(8192) + 0.5f * Level(8192)));
    EXPECT_FALSE(ui.IsPlaying());  // one-shots are not the source's own clip
    ui.PlayOneShot(nullptr);       // nothing to play
    ui.Stop();
    EXPECT_FLOAT_EQ(LevelNow(system), 0.0f);
}

TEST(AudioSource, DisablingStopsAndPlayOnAwakePlaysOnEachEnable) {
    HeadlessGame game(60);
    AudioSystem system;
    system.Open(AudioMode::Clock);
    auto& object = game.MakeObject("menu music");
    auto& music = object.AddComponent<AudioSource>();
    // Wired after the component is added, as a scene builder does.
    music.clip = ConstantClip(44100 * 10, 16384, 16384);
    music.playOnAwake = true;
    EXPECT_FALSE(music.IsPlaying());
    game.StepFrames(1);
    EXPECT_TRUE(music.IsPlaying());

    music.PlayOneShot(ConstantClip(44100, 16384, 16384));
    object.SetActive(false);
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_FLOAT_EQ(LevelNow(system), 0.0f);  // the one-shot stopped too

    music.Play();  // ignored while inactive
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_NE(game.LogText().find("ignored"), std::string::npos);

    object.SetActive(true);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_EQ(music.Time(), 0.0);

    music.SetEnabled(false);
    EXPECT_FALSE(music.IsPlaying());
    music.playOnAwake = false;
    music.SetEnabled(true);
    EXPECT_FALSE(music.IsPlaying());
    music.Play();
    EXPECT_TRUE(music.IsPlaying());

    game.engine().Destroy(object);
    EXPECT_FLOAT_EQ(LevelNow(system), 0.5f);  // destroy is deferred to the end of the frame
    game.StepFrames(1);
    EXPECT_FLOAT_EQ(LevelNow(system), 0.0f);
}

TEST(AudioSource, CarriesOnWhenItsSystemComesAndGoes) {
    HeadlessGame game(60);
    auto& music = game.MakeObject("music").AddComponent<AudioSource>();
    music.clip = ConstantClip(44100 * 10, 16384, 16384);
    music.loop = true;
    music.Play();
    game.StepFrames(30);
    EXPECT_DOUBLE_EQ(music.Time(), 0.5);

    // A system opened later takes the playing source over at the same place.
    auto system = std::make_unique<AudioSystem>();
    system->Open(AudioMode::Clock);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_DOUBLE_EQ(music.Time(), 0.5);
    EXPECT_FLOAT_EQ(LevelNow(*system), 0.5f);
    system->AdvanceFrame(0.25);
    EXPECT_NEAR(music.Time(), 0.75, 2 * kSample);

    // When that system goes, the source lets go of it and plays on the fallback next time.
    system.reset();
    EXPECT_FALSE(music.IsPlaying());
    music.Play();
    game.StepFrames(12);
    EXPECT_DOUBLE_EQ(music.Time(), 0.2);
    EXPECT_TRUE(music.loop);
}

TEST(AudioSource, CloneCopiesTheSettingsNotThePlayback) {
    HeadlessGame game(60);
    auto& original = game.MakeObject("template").AddComponent<AudioSource>();
    original.clip = ConstantClip(44100, 1, 1);
    original.volume = 0.3f;
    original.mute = true;
    original.loop = true;
    original.Play();
    game.StepFrames(6);

    auto* copy = game.engine().Instantiate(original.gameObject()).GetComponent<AudioSource>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->clip, original.clip);
    EXPECT_FLOAT_EQ(copy->volume, 0.3f);
    EXPECT_TRUE(copy->mute);
    EXPECT_TRUE(copy->loop);
    EXPECT_FALSE(copy->IsPlaying());
    EXPECT_EQ(copy->Time(), 0.0);
    EXPECT_TRUE(original.IsPlaying());
}

}  // namespace
