/*
 * Checks that a clip decoded bit by bit by a worker is heard sample for sample like the same clip
 * held whole in memory. Synthetic ramps, whose values tell the frame, go through a StreamedPcm
 * into a Mixer, and one script of seeks, pauses and loops runs on both a streamed and a whole
 * player so that output and positions can be compared. A gate on the source's reads shows what is
 * heard when decoding is late, and a MixerBridge carries the clip to a second thread. The Vorbis
 * tests repeat the comparison on encoded files, damaged ones included.
 */
#include "TestSignals.h"

#include "platform/audio/AudioDecode.h"
#include "platform/audio/Decoders.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/MixerBridge.h"
#include "platform/audio/StreamedPcm.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace audio_test;
using namespace platform::audio;

// The sample a ramp source holds at `frame`: it names the frame, so any output tells which
// frames were heard.
std::int16_t RampValue(std::int64_t frame, int channel) {
    // Values run from 1 to 30000 and then wrap, so they fit 16 bits and zero stays free to mean
    // silence: frame 29999 gives 30000 and frame 30000 gives 1. The tests that skip zeros rely on
    // this.
    const auto value = static_cast<std::int16_t>(frame % 30000 + 1);
    // The second channel is the negation, so swapped channels show up as a wrong sign.
    return channel == 0 ? value : static_cast<std::int16_t>(-value);
}

// Holds a source's reads while closed, to play a worker that falls behind.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = true;
    // The flag changes under the lock, so a reader between its check and its sleep cannot miss the
    // change. The notify comes after the inner scope, where a woken reader finds the mutex
    // released.
    void Set(bool value) {
        {
            const std::lock_guard lock(mutex);
            open = value;
        }
        changed.notify_all();
    }
    // Returns at once while the gate is open, otherwise blocks the caller until Set(true). A test
    // that closes the gate has to open it again for a held read to return.
    void Pass() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return open; });
    }
};

// Computes its samples from the position instead of storing them, so a read after a seek has
// exactly one right answer. Seek sets position_ and Read moves it on, so consecutive reads join
// without a gap. A null gate means reads are not held up.
class RampSource : public PcmSource {
public:
    RampSource(std::int64_t frames, int channels, Gate* gate) : frames_(frames), channels_(channels), gate_(gate) {}
    void Seek(std::int64_t frame) override { position_ = frame; }
    std::int64_t Read(std::int16_t* out, std::int64_t frames) override {
        if (gate_) gate_->Pass();
        // The last read is cut to what remains, and at the end the count is 0: with 20000 frames
        // and the position at 19900, a request for 256 gives 100.
        const std::int64_t count = std::min(frames, frames_ - position_);
        for (std::int64_t i = 0; i < count; ++i) {
            for (int c = 0; c < channels_; ++c) out[i * channels_ + c] = RampValue(position_ + i, c);
        }
        position_ += count;
        return count;
    }

private:
    std::int64_t frames_;
    int channels_;
    Gate* gate_;
    std::int64_t position_ = 0;
};

// The clip gets a stream and no samples of its own. The frame count goes both to the source and to
// StreamedPcm, and the two must agree. The gate is kept as a plain pointer, so the tests declare
// it before the clip to have it destroyed later.
std::shared_ptr<const AudioClip> StreamedRamp(std::int64_t frames, int channels, StreamSizes sizes, Gate* gate = nullptr) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "streamed ramp";
    clip->channels = channels;
    clip->stream = std::make_unique<StreamedPcm>(std::make_unique<RampSource>(frames, channels, gate), frames, channels,
                                                 "ramp", sizes);
    return clip;
}

// Holds, interleaved, the same values StreamedRamp produces for equal frames and channels, which
// makes it the expected result.
std::shared_ptr<const AudioClip> WholeRamp(std::int64_t frames, int channels) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "whole ramp";
    clip->channels = channels;
    for (std::int64_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) clip->samples.push_back(RampValue(f, c));
    }
    return clip;
}

// One source playing `clip`, driven by a script; what it renders is compared between clips.
struct Player {
    // With Block a late decoder holds up the render, so the output can be compared sample by
    // sample; Never is for the tests about a late decoder. The id comes from the mixer, so mixer
    // must stay declared before it.
    explicit Player(std::shared_ptr<const AudioClip> clip, DecoderWait wait = DecoderWait::Block)
        : mixer(EndedClips::Release, wait), id(mixer.CreateSource()) {
        mixer.SetClip(id, std::move(clip));
    }
    // The output is interleaved stereo whatever the clip's channel count, hence two samples per
    // frame. The final block is short when the block size does not divide the total: 2500 frames
    // in blocks of 77 are 32 full blocks and one of 36.
    std::vector<std::int16_t> Render(std::int64_t frames, std::int64_t block) {
        std::vector<std::int16_t> out(static_cast<std::size_t>(frames * 2));
        for (std::int64_t done = 0; done < frames; done += block) {
            const std::int64_t count = std::min(block, frames - done);
            mixer.Render(std::span(out).subspan(static_cast<std::size_t>(done * 2), static_cast<std::size_t>(count * 2)));
        }
        return out;
    }
    Mixer mixer;
    SourceId id;
};

// A source playing `clip` on the frame loop's mixer, handed over to the audio side's bridge.
struct BridgedStream {
    // The closing Exchange hands over the source already playing, so the test's first
    // bridge.Render can pick it up. The id is created from front, which must therefore stay
    // declared before it.
    explicit BridgedStream(const std::shared_ptr<const AudioClip>& clip) : id(front.CreateSource()) {
        front.SetClip(id, clip);
        front.Play(id);
        bridge.Exchange(front);
    }
    MixerBridge bridge;
    Mixer front;
    SourceId id;
};

enum class Op { Render, Seek, Play, Pause, UnPause, Mute, Unmute, Loop };
struct Action {
    Op op;
    std::int64_t value = 0;  // frames to render, or the frame to seek to
};

// Plays one script on a player and returns everything it rendered plus the positions.
std::vector<std::int16_t> RunScript(Player& player, const std::vector<Action>& script, std::int64_t block,
                                    std::vector<std::int64_t>& positions) {
    std::vector<std::int16_t> heard;
    for (const Action& action : script) {
        switch (action.op) {
        case Op::Render: {
            const auto out = player.Render(action.value, block);
            heard.insert(heard.end(), out.begin(), out.end());
            break;
        }
        // The script counts in frames while the mixer takes seconds. The division is done in
        // double, since an integer one would turn frame 15000 into second 0.
        case Op::Seek: player.mixer.SetTimeSeconds(player.id, static_cast<double>(action.value) / kMixerSampleRate); break;
        case Op::Play: player.mixer.Play(player.id); break;
        case Op::Pause: player.mixer.Pause(player.id); break;
        case Op::UnPause: player.mixer.UnPause(player.id); break;
        case Op::Mute: player.mixer.SetMuted(player.id, true); break;
        case Op::Unmute: player.mixer.SetMuted(player.id, false); break;
        case Op::Loop: player.mixer.SetLooping(player.id, true); break;
        }
        // Two entries per action, the position and then the playing flag, so a difference in the
        // clock or in where the clip ends shows even while the output is silent.
        positions.push_back(player.mixer.PositionFrames(player.id));
        positions.push_back(player.mixer.IsPlaying(player.id) ? 1 : 0);
    }
    return heard;
}

// Starts, crosses the head and many ring wraps, pauses, mutes, seeks back into the head, far
// ahead and a little back, restarts, loops over the end and runs off it.
const std::vector<Action> kScript = {
    {Op::Play},        {Op::Render, 2500}, {Op::Pause},        {Op::Render, 300},  {Op::UnPause},
    {Op::Render, 4000}, {Op::Mute},        {Op::Render, 3000}, {Op::Unmute},       {Op::Render, 700},
    {Op::Seek, 100},   {Op::Render, 1500}, {Op::Seek, 15000},  {Op::Render, 900},  {Op::Seek, 14500},
    {Op::Render, 800}, {Op::Play},         {Op::Render, 1200}, {Op::Seek, 19000},  {Op::Render, 2000},
    {Op::Play},        {Op::Loop},         {Op::Seek, 19500},  {Op::Render, 2500}, {Op::Render, 20000},
};

// The two sizes are the frames kept as the head and the length of the ring; block is the number of
// frames asked for in one render call.
struct StreamCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores, and no
    // two cases may share one.
    const char* name;
    int channels;
    StreamSizes sizes;
    std::int64_t block;
};

class StreamedClips : public testing::TestWithParam<StreamCase> {};

TEST_P(StreamedClips, PlayExactlyLikeTheWholeClipThroughEverySeekRestartLoopAndEnd) {
    const StreamCase& c = GetParam();
    // The script's seeks fit this length: 2000 frames from 19000 run off the end after 1000, and
    // once looping, 2500 frames from 19500 cross the end after 500.
    constexpr std::int64_t kFrames = 20000;
    Player whole(WholeRamp(kFrames, c.channels));
    Player streamed(StreamedRamp(kFrames, c.channels, c.sizes));
    std::vector<std::int64_t> wholePositions, streamedPositions;
    const auto expected = RunScript(whole, kScript, c.block, wholePositions);
    const auto heard = RunScript(streamed, kScript, c.block, streamedPositions);
    EXPECT_EQ(streamedPositions, wholePositions);
    // Fatal, because the loop below indexes both vectors by the length of one.
    ASSERT_EQ(heard.size(), expected.size());
    for (std::size_t i = 0; i < heard.size(); ++i) {
        ASSERT_EQ(heard[i], expected[i]) << "sample " << i;
    }
}

// The sizes force different paths: a ring of 1024 frames wraps many times within 20000, a ring of
// 256 cannot hold one block of 512, and a head of 0 leaves even the start to the ring.
INSTANTIATE_TEST_SUITE_P(Audio, StreamedClips,
                         testing::Values(StreamCase{"stereo_small_ring", 2, {1000, 1024}, 77},
                                         StreamCase{"mono_small_ring", 1, {1000, 1024}, 77},
                                         StreamCase{"stereo_ring_smaller_than_a_block", 2, {300, 256}, 512},
                                         StreamCase{"mono_no_head", 1, {0, 4096}, 256},
                                         StreamCase{"stereo_device_sizes", 2, {4096, 8192}, 256}),
                         [](const testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

TEST(StreamedPcm, TheAudioThreadNeverWaitsItHearsSilenceWhereTheDecoderIsBehindAndNothingShifts) {
    Gate gate;
    constexpr std::int64_t kFrames = 40000;
    // Head and ring take 1000 frames each, so 2000 are decoded before the gate closes, and the
    // 3000 rendered below split into 2000 of ramp and 1000 of silence.
    const auto clip = StreamedRamp(kFrames, 2, {1000, 1000}, &gate);
    gate.Set(false);  // the worker stalls from its first read after the prefill
    Player player(clip, DecoderWait::Never);
    player.mixer.Play(player.id);
    const auto heard = player.Render(3000, 100);
    EXPECT_EQ(player.mixer.PositionFrames(player.id), 3000) << "the clock does not wait for the decoder";
    for (std::int64_t f = 0; f < 3000; ++f) {
        const auto left = heard[static_cast<std::size_t>(2 * f)];
        if (f < 2000) {
            ASSERT_EQ(left, RampValue(f, 0)) << "the head and the prefilled ring play at once, frame " << f;
        } else {
            ASSERT_EQ(left, 0) << "not decoded yet: silence, frame " << f;
        }
    }
    gate.Set(true);
    // Once the worker runs, what is heard is always the right frame for its time, or silence.
    int exact = 0;
    // 200 rounds of 100 frames on top of the first 3000 bring the clock to 23000, whether or not
    // the worker keeps up.
    for (int round = 0; round < 200; ++round) {
        const std::int64_t start = player.mixer.PositionFrames(player.id);
        const auto out = player.Render(100, 100);
        for (std::int64_t f = 0; f < 100; ++f) {
            const auto left = out[static_cast<std::size_t>(2 * f)];
            const auto right = out[static_cast<std::size_t>(2 * f + 1)];
            // RampValue does not produce 0, so a zero here is a frame the decoder had not
            // delivered in time.
            if (left == 0) continue;
            ASSERT_EQ(left, RampValue(start + f, 0)) << "frame " << start + f;
            ASSERT_EQ(right, RampValue(start + f, 1)) << "frame " << start + f;
            ++exact;
        }
        // Without this wait the rounds could all be over before the worker had caught up with the
        // clock, and exact might stay 0.
        if (round == 100) {
            // A blocking read waits for the worker: from here it is caught up at this frame.
            ASSERT_FALSE(clip->stream->Read(player.mixer.PositionFrames(player.id), 1, DecoderWait::Block).empty());
        }
    }
    EXPECT_GT(exact, 0);
    EXPECT_EQ(player.mixer.PositionFrames(player.id), 23000);
}

TEST(StreamedPcm, ARestartFromTheTopPlaysAtOnceWhileTheWorkerIsHeldUp) {
    Gate gate;
    // The head of 2000 frames is exactly what is rendered after the restart, so none of it has to
    // come from the ring.
    const auto clip = StreamedRamp(50000, 1, {2000, 1000}, &gate);
    Player player(clip, DecoderWait::Never);
    player.mixer.Play(player.id);
    player.mixer.SetTimeSeconds(player.id, 30000.0 / kMixerSampleRate);
    // The wait makes sure the worker has moved on to frame 30000 before the gate closes; otherwise
    // the ring might still hold the top of the clip and hide a head that does not work.
    ASSERT_FALSE(clip->stream->Read(30000, 1, DecoderWait::Block).empty());  // the ring now lies far from the top
    gate.Set(false);
    player.mixer.Play(player.id);  // the song restarts
    const auto heard = player.Render(2000, 256);
    for (std::int64_t f = 0; f < 2000; ++f) {
        ASSERT_EQ(heard[static_cast<std::size_t>(2 * f)], RampValue(f, 0)) << "frame " << f;
        ASSERT_EQ(heard[static_cast<std::size_t>(2 * f + 1)], RampValue(f, 0)) << "mono on both sides, frame " << f;
    }
    // Lets a read held in Pass return, so the worker is not stuck there when the clip is
    // destroyed.
    gate.Set(true);
}

TEST(StreamedPcm, ReadingAStreamInTheAudioCallbackAllocatesNothing) {
    // 600 blocks of 256 frames are 153600, so the source does not reach the end of its 200000
    // frames while allocations are counted.
    const auto clip = StreamedRamp(200000, 2, {4096, 8192});
    BridgedStream stream(clip);
    MixerBridge& bridge = stream.bridge;
    Mixer& front = stream.front;
    const SourceId id = stream.id;
    std::vector<float> block(512);
    bridge.Render(block);  // takes the publication over
    // Counting starts after the setup, the block buffer and the first render, so what those
    // allocate is left out.
    testing_support::StartCountingAllocations();
    for (int i = 0; i < 600; ++i) {
        bridge.Render(block);
        if (i == 300) front.SetTimeSeconds(id, 0.5);  // a seek: the worker is asked from the callback
        // The seek made at i == 300 is handed over by the next exchange, at i == 304.
        if (i % 8 == 0) bridge.Exchange(front);
    }
    const long allocations = testing_support::StopCountingAllocations();
    // The frame loop's Exchange copies shared pointers only; the worker decodes into the ring.
    EXPECT_EQ(allocations, 0);
}

// The audio thread renders the bridge's copy while the frame loop seeks, pauses and restarts:
// every run of sound heard is a stretch of the clip in order (checked by its values), under
// ThreadSanitizer too.
TEST(StreamedPcm, AudioThreadAndFrameLoopShareAStreamedClipSafely) {
    constexpr std::int64_t kFrames = 200000;
    const auto clip = StreamedRamp(kFrames, 2, {2048, 4096});
    BridgedStream stream(clip);
    MixerBridge& bridge = stream.bridge;
    Mixer& front = stream.front;
    const SourceId id = stream.id;
    std::atomic<bool> done{false};
    std::atomic<long> blocks{0};
    std::atomic<int> wrongFrames{0};
    std::atomic<long> heardFrames{0};
    // This thread touches only the bridge; front stays with the loop below. It counts wrong frames
    // instead of asserting, and the counts are checked after the join.
    std::thread audio([&] {
        std::vector<float> block(2 * 128);
        while (!done.load()) {
            bridge.Render(block);
            ++blocks;
            std::this_thread::sleep_for(std::chrono::microseconds(20));
            // Within one block the position only moves on, so every frame heard there is
            // `offset` frames after the block's start in the ramp (mod its wrap); silence
            // is allowed where the decoder is behind.
            long offset = -1;
            for (long f = 0; f < 128; ++f) {
                // The bridge renders floats; scaled by 32768 and rounded they are the 16-bit ramp
                // values again.
                const long left = std::lround(block[static_cast<std::size_t>(2 * f)] * 32768.0f);
                const long right = std::lround(block[static_cast<std::size_t>(2 * f + 1)] * 32768.0f);
                if (left == 0) continue;
                ++heardFrames;
                // Takes a value back to the ramp position of the block's first frame. Since %
                // keeps the sign, 30000 is added before the second one. Across the wrap the result
                // stays the same: 29999 at f = 0 gives 29998, and 1 at f = 2 gives -2, which
                // becomes 29998 too.
                const long start = ((left - 1 - f) % 30000 + 30000) % 30000;
                if (offset < 0) offset = start;
                if (start != offset || right != -left) ++wrongFrames;
            }
        }
    });
    // Goes on until both limits are met, so a slowly scheduled audio thread still gets its 4000
    // blocks mixed with these changes.
    for (int frame = 0; frame < 400 || blocks.load() < 4000; ++frame) {
        // Seeks land between 0 and 1.8 seconds, well inside the clip, and each pause lasts 5 of 90
        // iterations. The changes are made on front and passed on by the Exchange below.
        if (frame % 50 == 10) front.SetTimeSeconds(id, (frame % 7) * 0.3);
        if (frame % 90 == 30) front.Pause(id);
        if (frame % 90 == 35) front.UnPause(id);
        if (frame == 250) front.Play(id);
        bridge.Exchange(front);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    done = true;
    // The join comes before the counters are read, so the totals are final.
    audio.join();
    EXPECT_GT(heardFrames.load(), 0);
    EXPECT_EQ(wrongFrames.load(), 0) << "a frame was heard at another frame's time";
}

// ---- Ogg Vorbis ----

std::shared_ptr<const AudioClip> DecodeStreamed(const std::vector<std::byte>& bytes, StreamSizes sizes = {4096, 8192}) {
    detail::DecodePolicy policy;
    // A threshold of 0 frames makes even the short test files stream.
    policy.streamFromFrames = 0;
    policy.sizes = sizes;
    // The name "streamed.ogg" is the one the broken header test looks for in the error message.
    return detail::DecodeAudio(bytes, "streamed", "streamed.ogg", policy);
}

std::vector<std::int16_t> RenderAll(const std::shared_ptr<const AudioClip>& clip, std::int64_t block = 300) {
    // The player waits for the decoder by default, so a streamed clip renders without gaps and can
    // be compared.
    Player player(clip);
    player.mixer.Play(player.id);
    return player.Render(clip->FrameCount(), block);
}

// What the mixer renders for a new clip against the previous decode (everything stereo via
// SDL's converter): the same samples, a mono file within one step, as SDL's mono-to-stereo
// conversion went through float and back.
void ExpectHeardAsBefore(const std::shared_ptr<const AudioClip>& clip, const std::vector<std::byte>& file, int channels) {
    const auto reference = StereoReference(file);
    // A fatal assertion leaves only this function, which has to return void for it; the calling
    // test carries on.
    ASSERT_EQ(clip->FrameCount(), reference->FrameCount());
    const auto before = RenderAll(reference);
    const auto now = RenderAll(clip);
    ASSERT_EQ(now.size(), before.size());
    int differing = 0;
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (channels == 2) {
            ASSERT_EQ(now[i], before[i]) << "sample " << i;
        } else {
            ASSERT_LE(std::abs(now[i] - before[i]), 1) << "sample " << i;
            differing += now[i] != before[i];
        }
    }
    if (channels == 1) {
        // One step of difference is accepted in fewer than 5 percent of the samples: a mono file
        // of 3 seconds renders to 264600 samples, so the limit is 13230.
        EXPECT_LT(differing, static_cast<int>(now.size() / 20));
    }
}

TEST(StreamedVorbis, PlaysTheSamplesTheWholeDecodeGaveBeforeMonoAndStereo) {
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const auto file = VorbisBytes(Music(3.0, channels, 44100), channels, 44100);
        const auto streamed = DecodeStreamed(file);
        // Without this check a file decoded whole would pass the comparison and say nothing about
        // streaming.
        ASSERT_TRUE(streamed->stream);
        EXPECT_EQ(streamed->channels, channels);
        ExpectHeardAsBefore(streamed, file, channels);
        const auto whole = DecodeAudioMemory(file, "whole", ClipForm::Whole);
        ASSERT_FALSE(whole->stream);
        EXPECT_EQ(whole->channels, channels);
        ExpectHeardAsBefore(whole, file, channels);
    }
}

TEST(StreamedVorbis, SeeksInTheFileGiveTheSameSamplesAsDecodingOnFromTheStart) {
    const auto file = VorbisBytes(Music(4.0, 2, 44100), 2, 44100);
    // The ring of 4096 frames is much shorter than the jumps in the script, so those seeks have to
    // be answered by seeking in the file.
    const auto streamed = DecodeStreamed(file, {2000, 4096});
    const auto whole = DecodeAudioMemory(file, "whole", ClipForm::Whole);
    ASSERT_EQ(streamed->FrameCount(), whole->FrameCount());
    // Four seconds are 176400 frames, so the last step reaches the end after 6400 of its 20000
    // frames.
    const std::vector<Action> script = {{Op::Play},          {Op::Render, 30000}, {Op::Seek, 1000},   {Op::Render, 5000},
                                        {Op::Seek, 150000},  {Op::Render, 9000},  {Op::Seek, 77777},  {Op::Render, 12345},
                                        {Op::Play},          {Op::Render, 9000},  {Op::Seek, 170000}, {Op::Render, 20000}};
    Player a(whole), b(streamed);
    std::vector<std::int64_t> positionsA, positionsB;
    const auto expected = RunScript(a, script, 256, positionsA);
    const auto heard = RunScript(b, script, 256, positionsB);
    EXPECT_EQ(positionsB, positionsA);
    ASSERT_EQ(heard.size(), expected.size());
    for (std::size_t i = 0; i < heard.size(); ++i) ASSERT_EQ(heard[i], expected[i]) << "sample " << i;
}

TEST(StreamedVorbis, TruncatedAndDamagedFilesPlayWithoutCrashKeepingTheirPlaceInTime) {
    const auto file = VorbisBytes(Music(4.0, 1, 44100), 1, 44100);
    const auto clean = DecodeAudioMemory(file, "clean", ClipForm::Whole);

    std::vector<std::byte> truncated(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(file.size() * 6 / 10));
    std::vector<std::byte> damaged = file;
    // The file keeps its length and loses 3000 bytes from the middle on. Ogg pages carry a
    // checksum, so a page that is touched is lost as a whole, while the pages after the damage can
    // still be decoded.
    std::fill(damaged.begin() + static_cast<std::ptrdiff_t>(damaged.size() / 2),
              damaged.begin() + static_cast<std::ptrdiff_t>(damaged.size() / 2 + 3000), std::byte{0x5a});
    for (const auto* bytes : {&truncated, &damaged}) {
        // The loop runs over pointers to the two vectors, so the address tells which one is being
        // tested.
        const bool isTruncated = bytes == &truncated;
        SCOPED_TRACE(isTruncated ? "truncated" : "damaged");
        const auto whole = DecodeAudioMemory(*bytes, "whole", ClipForm::Whole);
        const auto streamed = DecodeStreamed(*bytes);
        ASSERT_EQ(streamed->FrameCount(), whole->FrameCount());
        if (isTruncated) {
            // The bit rate varies and the headers take their share, so 60 percent of the bytes
            // gives only roughly 60 percent of the frames; the limits are 40 and 70.
            EXPECT_LT(whole->FrameCount(), clean->FrameCount() * 7 / 10);
            EXPECT_GT(whole->FrameCount(), clean->FrameCount() * 4 / 10);
        } else {
            EXPECT_EQ(whole->FrameCount(), clean->FrameCount()) << "the lost stretch is silence in its place";
        }
        const auto expected = RenderAll(whole);
        Player player(streamed);
        player.mixer.Play(player.id);
        // The extra 1000 frames carry the player past the end, so the checks below can see that it
        // stopped and that its position stayed at the frame count.
        const auto heard = player.Render(streamed->FrameCount() + 1000, 256);
        EXPECT_FALSE(player.mixer.IsPlaying(player.id)) << "the end of the data ends the clip";
        EXPECT_EQ(player.mixer.PositionFrames(player.id), streamed->FrameCount());
        for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(heard[i], expected[i]) << "sample " << i;
        // The last second comes where it did in the clean file: later audio is not pulled earlier.
        const std::int64_t frames = whole->FrameCount();
        // The clips are mono, so a frame number is also the sample index.
        for (std::int64_t f = frames - 44100; f < frames; ++f) {
            ASSERT_EQ(whole->samples[static_cast<std::size_t>(f)], clean->samples[static_cast<std::size_t>(f)]) << "frame " << f;
        }
    }
}

TEST(StreamedVorbis, BrokenHeadersFailAtLoadWithTheUsualMessage) {
    const auto file = VorbisBytes(Music(1.0, 2, 44100), 2, 44100);
    // The first Ogg page, with the identification header, takes 58 bytes (27 and 1 of page header,
    // 30 of packet), so the cut falls just after it and the other two headers are lost.
    std::vector<std::byte> cut(file.begin(), file.begin() + 60);
    try {
        DecodeStreamed(cut);
        ADD_FAILURE() << "decoded without error";
    } catch (const AudioDecodeError& error) {
        EXPECT_NE(std::string(error.what()).find("streamed.ogg': not a readable Ogg Vorbis file"), std::string::npos)
            << error.what();
    }
}

TEST(StreamedVorbis, LongMusicStreamsAndShortSoundsStayWhole) {
    const auto music = VorbisBytes(Music(21.0, 1, 44100), 1, 44100);
    const auto effect = VorbisBytes(Music(2.0, 2, 44100), 2, 44100);
    const auto other = VorbisBytes(Music(21.0, 2, 22050), 2, 22050);  // streams only at the mixer rate
    EXPECT_TRUE(DecodeAudioMemory(music, "music")->stream);
    EXPECT_FALSE(DecodeAudioMemory(music, "music", ClipForm::Whole)->stream);
    EXPECT_FALSE(DecodeAudioMemory(effect, "effect")->stream);
    // Its 463050 frames at 22050 Hz become 926100 at 44100, the count checked below.
    const auto resampled = DecodeAudioMemory(other, "other");
    EXPECT_FALSE(resampled->stream);
    EXPECT_EQ(resampled->FrameCount(), 21 * 44100);
}

// The demo songs: the music (stereo) and vocals (mono) as they are streamed in play, against the
// decode the game made of them before.
TEST(StreamedVorbis, DemoSongsAreHeardAsBefore) {
    const char* content = std::getenv("BEATDUEL_DEMO_CONTENT");
    // A path cannot be built from a null pointer, so an unset variable is replaced by an empty
    // string here and tested for on the next line.
    const std::filesystem::path song = std::filesystem::path(content ? content : "") / "audio/songs/Tavish_emberfall";
    if (!content || !std::filesystem::exists(song)) GTEST_SKIP() << "no demo content at " << song;
    for (const char* track : {"Inst.ogg", "Voices.ogg"}) {
        SCOPED_TRACE(track);
        // The form is left to the decoder here, unlike in DecodeStreamed, so the streaming check
        // below tests that choice too.
        const auto clip = DecodeAudioFile(song / track);
        ASSERT_TRUE(clip->stream) << "a song's tracks are streamed";
        ExpectHeardAsBefore(clip, ReadFileBytes(song / track), clip->channels);
    }
}

}  // namespace
