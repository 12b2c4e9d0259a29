// The song clock on a real sound device: SDL's pulse driver playing into a null sink, which
// runs on its own clock (with_pulse.sh starts the server and records the sink's monitor).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "gameplay/SongClock.h"
#include "platform/Engine.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"

namespace {

constexpr int kRate = 44100;
constexpr int kSegments = 60;  // a minute of music, one second a segment

double SegmentHertz(int k) { return 300.0 + 20.0 * k; }

// Music whose every second is a tone of its own, so a recording tells which second played when.
std::shared_ptr<const platform::audio::AudioClip> Staircase() {
    auto clip = std::make_shared<platform::audio::AudioClip>();
    clip->name = "staircase";
    clip->channels = 1;
    clip->samples.resize(static_cast<std::size_t>(kSegments) * kRate);
    for (std::size_t i = 0; i < clip->samples.size(); ++i) {
        const int k = static_cast<int>(i / kRate);
        const double t = static_cast<double>(i % kRate) / kRate;
        clip->samples[i] = static_cast<std::int16_t>(9000 * std::sin(2 * std::numbers::pi * SegmentHertz(k) * t));
    }
    return clip;
}

// The strength of one frequency in a stretch of samples (the Goertzel filter).
double Strength(const std::vector<std::int16_t>& left, std::size_t from, std::size_t count, double hertz) {
    const double w = 2 * std::numbers::pi * hertz / kRate;
    const double coefficient = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        const double s = left[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

struct Reading {
    double atSeconds;  // a callback's instant
    double playedMs;   // what it says the speaker played then
    double clockMs;    // the song clock at that instant
};

// What the speaker played at each reading's instant. A callback's report jitters with the
// thread that runs it (by a few ms on a busy machine) while the speaker plays smoothly, so each
// is taken as the median of its neighbours' (four each side, about 0.15 s) offsets from the
// engine clock. The clock cannot do that: it has no later reports to look at.
std::vector<double> PlayedMs(const std::vector<Reading>& readings) {
    constexpr std::size_t kSide = 4;
    std::vector<double> offsets, played;
    for (const Reading& r : readings) offsets.push_back(r.playedMs - r.atSeconds * 1000);
    for (std::size_t i = 0; i < readings.size(); ++i) {
        std::vector<double> near(offsets.begin() + static_cast<std::ptrdiff_t>(i >= kSide ? i - kSide : 0),
                                 offsets.begin() + static_cast<std::ptrdiff_t>(std::min(i + kSide + 1, offsets.size())));
        std::nth_element(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(near.size() / 2), near.end());
        played.push_back(near[near.size() / 2] + readings[i].atSeconds * 1000);
    }
    return played;
}

// Instants where what the speaker played moved by more than 1.5 ms against the engine clock
// from one reading to the next: an underrun put a buffer of silence in, or the server changed
// its latency. The music the player hears did move, and the clock meets it smoothly.
std::vector<double> Breaks(const std::vector<Reading>& readings, const std::vector<double>& played) {
    std::vector<double> breaks;
    for (std::size_t i = 1; i < readings.size(); ++i) {
        const double moved = (played[i] - readings[i].atSeconds * 1000) - (played[i - 1] - readings[i - 1].atSeconds * 1000);
        if (std::abs(moved) > 1.5) breaks.push_back(readings[i].atSeconds);
    }
    return breaks;
}

std::vector<std::int16_t> RecordedLeft(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::int16_t> left;
    std::int16_t frame[2];
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) left.push_back(frame[0]);
    return left;
}

TEST(PulseNullSink, TheMusicComesOutInOrderAndTheSongClockKeepsToWhatWasPlayed) {
    const char* monitor = std::getenv("BEATDUEL_MONITOR_RAW");
    ASSERT_NE(monitor, nullptr) << "run through with_pulse.sh";

    platform::Engine::Options options;
    options.clock = platform::Engine::ClockMode::Real;
    platform::Engine engine(options);
    platform::audio::AudioSystem audio;
    ASSERT_EQ(audio.Open(platform::audio::AudioMode::Device), platform::audio::AudioMode::Device);
    ASSERT_NE(audio.DeviceDescription().find("driver pulseaudio"), std::string::npos) << audio.DeviceDescription();
    engine.Hooks().endOfFrame = [&] { audio.AdvanceFrame(engine.UnscaledDeltaTime()); };

    auto& music = engine.CreateObject("music").AddComponent<platform::AudioSource>();
    music.clip = Staircase();
    engine.RunFrame();
    ASSERT_TRUE(music.TellsHeardPosition());
    music.Play();
    gameplay::SongClock clock;
    clock.Start(&music);

    // Every frame, at 60 fps, the clock at the instant of the latest callback against what that
    // callback says the speaker played then.
    std::vector<Reading> readings;
    std::uint64_t lastCallback = 0;
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / 60));
    auto next = std::chrono::steady_clock::now();
    const auto giveUp = next + std::chrono::seconds(kSegments + 15);
    bool started = false;
    while (std::chrono::steady_clock::now() < giveUp) {
        engine.RunFrame();
        clock.Ms();  // takes the latest report in, as the game's first reading of a frame does
        if (const auto heard = music.HeardPosition(); heard && heard->callback != lastCallback) {
            lastCallback = heard->callback;
            const double playedMs = heard->frames * 1000.0 / kRate;
            if (playedMs > 500) readings.push_back({heard->atSeconds, playedMs, clock.MsAt(heard->atSeconds)});
        }
        started = started || music.IsPlaying();
        if (started && !music.IsPlaying()) break;
        next += period;
        std::this_thread::sleep_until(next);
    }
    EXPECT_TRUE(started);
    EXPECT_FALSE(music.IsPlaying()) << "the minute of music did not play out";
    EXPECT_GT(readings.size(), 50u * (kSegments - 2)) << "too few frames saw a new callback";
    EXPECT_EQ(clock.Playback().Snaps(), 0) << "nothing but a stall or a seek makes the clock jump";
    // Within 2 ms of what the device played, but for the 0.3 s after the device itself moved the
    // music (a break), in which the clock catches up smoothly (and the 0.15 s before, which the
    // reading of what was played smears the break over).
    const std::vector<double> played = PlayedMs(readings);
    const std::vector<double> breaks = Breaks(readings, played);
    // For a look at a failure: every reading, one a line.
    if (const char* dump = std::getenv("BEATDUEL_SOUND_DEVICE_DUMP")) {
        if (FILE* out = std::fopen(dump, "w")) {
            for (std::size_t i = 0; i < readings.size(); ++i) {
                const Reading& r = readings[i];
                std::fprintf(out, "%.6f %.3f %.3f %.3f\n", r.atSeconds, r.playedMs, r.clockMs, played[i]);
            }
            std::fclose(out);
        }
    }
    double worstMs = 0;
    std::size_t settling = 0, beyond2Ms = 0;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const Reading& r = readings[i];
        const bool nearBreak = std::any_of(breaks.begin(), breaks.end(), [&](double at) {
            return r.atSeconds >= at - 0.15 && r.atSeconds < at + 0.3;
        });
        if (nearBreak) {
            ++settling;
        } else {
            worstMs = std::max(worstMs, std::abs(r.clockMs - played[i]));
            if (std::abs(r.clockMs - played[i]) > 2.0) ++beyond2Ms;
        }
    }
    std::printf("%zu readings, %zu breaks in the device's timeline, %zu readings settling after them, %zu beyond 2 ms, "
                "worst %.2f ms\n",
                readings.size(), breaks.size(), settling, beyond2Ms, worstMs);
    // What was played is itself known only to a millisecond or two where the callbacks come in
    // bursts (the device hands out whole 5.8 ms buffers), so a reading in a hundred may stray.
    EXPECT_LE(beyond2Ms, (readings.size() - settling) / 100) << "the song clock left what the device played";
    EXPECT_LE(worstMs, 5.0) << "the song clock left what the device played";
    EXPECT_LT(settling, readings.size() / 2) << "the device broke too often to say anything";

    // The recorder writes what the sink played, a little behind it: read until the whole minute
    // after the music's onset is there.
    const auto onsetIn = [](const std::vector<std::int16_t>& samples) {
        return std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return std::abs(s) > 1000; });
    };
    const auto complete = [&onsetIn](const std::vector<std::int16_t>& samples) {
        const auto onset = onsetIn(samples);
        return onset != samples.end() &&
               samples.end() - onset >= static_cast<std::ptrdiff_t>(kSegments) * kRate;
    };
    std::vector<std::int16_t> left = RecordedLeft(monitor);
    const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!complete(left) && std::chrono::steady_clock::now() < patience) {
        std::this_thread::yield();
        left = RecordedLeft(monitor);
    }
    const auto onset = onsetIn(left);
    ASSERT_NE(onset, left.end()) << "nothing came out of the sink";
    const auto start = static_cast<std::size_t>(onset - left.begin());
    ASSERT_GE(left.size(), start + static_cast<std::size_t>(kSegments) * kRate) << "the recording stops early";
    // Every tenth of a second names the second of music it holds (where one tone stands out;
    // one that straddles a change or an underrun's silence may not): all sixty came out, each
    // after the one before. Underruns put silence in, so the tenths are not on a fixed grid.
    // After an underrun the server may render a moment again (it rewinds the sink) while its
    // monitor keeps both takes, so a tenth may repeat the second before; the first time each
    // second is heard is what counts.
    std::vector<int> heard;
    for (std::size_t from = start; from + kRate / 10 <= left.size(); from += kRate / 10) {
        double best = 0, second = 0;
        int loudest = -1;
        for (int j = 0; j < kSegments; ++j) {
            const double strength = Strength(left, from, kRate / 10, SegmentHertz(j));
            if (strength > best) {
                second = best, best = strength, loudest = j;
            } else if (strength > second) {
                second = strength;
            }
        }
        if (best > 4 * second && best > 1e12) heard.push_back(loudest);
    }
    std::vector<int> firstHeard;
    int repeats = 0;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        if (firstHeard.empty() || heard[i] > firstHeard.back()) {
            firstHeard.push_back(heard[i]);
        } else if (heard[i] < firstHeard.back()) {
            ++repeats;
            EXPECT_EQ(heard[i], firstHeard.back() - 1) << "second " << heard[i] << " came after " << firstHeard.back();
        }
    }
    std::vector<int> inOrder(kSegments);
    for (int k = 0; k < kSegments; ++k) inOrder[static_cast<std::size_t>(k)] = k;
    EXPECT_EQ(firstHeard, inOrder);
    EXPECT_LE(repeats, 10);
    // All of it: the music ends a minute after it began, plus whatever silence underruns put in.
    const auto last = std::find_if(left.rbegin(), left.rend(), [](std::int16_t s) { return std::abs(s) > 1000; });
    const double heardSeconds = static_cast<double>(static_cast<std::size_t>(left.rend() - last) - start) / kRate;
    std::printf("the recording holds %.4f s of music\n", heardSeconds);
    EXPECT_GE(heardSeconds, kSegments - 0.001);
    EXPECT_LT(heardSeconds, kSegments + 2) << "more lost to underruns than a busy machine explains";
}

}  // namespace
