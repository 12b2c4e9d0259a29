#include <gtest/gtest.h>

#include <vector>

#include "platform/render/FramePacer.h"

namespace {

using platform::render::FramePacer;
using namespace std::chrono_literals;
using Clock = FramePacer::Clock;

// A clock that moves only when the loop "works" or the pacer sleeps.
struct FakeTime {
    Clock::time_point now{};
    std::vector<Clock::duration> sleepsUntil;  // relative to the start

    FramePacer::Timing Timing() {
        return {[this] { return now; },
                [this](Clock::time_point until) {
                    sleepsUntil.push_back(until - Clock::time_point{});
                    now = until;
                }};
    }
    void Work(Clock::duration d) { now += d; }
};

constexpr auto kPeriod = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 50));

TEST(FramePacer, SleepsToAFixedScheduleAndMakesUpForALongFrame) {
    FakeTime time;
    FramePacer pacer(50, time.Timing());  // 20 ms frames

    time.Work(5ms);
    pacer.WaitForNextFrame();  // until 20
    time.Work(28ms);           // to 48: past the deadline at 40, so no sleep
    pacer.WaitForNextFrame();
    time.Work(2ms);            // to 50
    pacer.WaitForNextFrame();  // until 60: back on schedule
    time.Work(1ms);
    pacer.WaitForNextFrame();  // until 80

    EXPECT_EQ(time.sleepsUntil, (std::vector<Clock::duration>{kPeriod, 3 * kPeriod, 4 * kPeriod}));
    EXPECT_EQ(pacer.Resyncs(), 0);
}

TEST(FramePacer, FarBehindItRestartsInsteadOfBursting) {
    FakeTime time;
    FramePacer pacer(50, time.Timing());
    time.Work(250ms);  // a load hitch: many frames late
    pacer.WaitForNextFrame();
    EXPECT_TRUE(time.sleepsUntil.empty());
    EXPECT_EQ(pacer.Resyncs(), 1);

    // The next frame gets a whole period from the restart, not a rush of missed frames.
    time.Work(1ms);
    pacer.WaitForNextFrame();
    ASSERT_EQ(time.sleepsUntil.size(), 1u);
    EXPECT_EQ(time.sleepsUntil[0], 250ms + kPeriod);
}

TEST(FramePacer, NoTargetMeansNoWaitingAndANewTargetStartsAfresh) {
    FakeTime time;
    FramePacer pacer(0, time.Timing());
    for (int i = 0; i < 5; ++i) {
        pacer.WaitForNextFrame();
    }
    EXPECT_TRUE(time.sleepsUntil.empty());

    time.Work(1s);
    pacer.SetTargetFps(50);
    pacer.WaitForNextFrame();
    ASSERT_EQ(time.sleepsUntil.size(), 1u);
    EXPECT_EQ(time.sleepsUntil[0], 1s + kPeriod);
    EXPECT_EQ(pacer.Resyncs(), 0);
}

// A song's wait reads input about every slice until the deadline, never past it; with no time
// left (or no target) it still reads once, so input is never left for a whole frame.
TEST(FramePacer, SlicedWaitReadsInputUntilTheDeadline) {
    FakeTime time;
    FramePacer pacer(50, time.Timing());  // 20 ms frames
    std::vector<Clock::duration> reads;
    auto read = [&] { reads.push_back(time.now - Clock::time_point{}); };

    time.Work(14500us);
    pacer.WaitForNextFrame(0.002, read);  // reads at 14.5, 16.5, 18.5, then sleeps to 20
    EXPECT_EQ(reads, (std::vector<Clock::duration>{14500us, 16500us, 18500us}));
    EXPECT_EQ(time.sleepsUntil.back(), kPeriod);
    EXPECT_EQ(time.now - Clock::time_point{}, kPeriod);

    reads.clear();
    time.Work(25ms);  // past the next deadline: no sleep, one read
    pacer.WaitForNextFrame(0.002, read);
    EXPECT_EQ(reads.size(), 1u);

    FramePacer unpaced(0, time.Timing());
    reads.clear();
    unpaced.WaitForNextFrame(0.002, read);
    EXPECT_EQ(reads.size(), 1u);
}

}  // namespace
