#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/DataFolder.h"
#include "platform/Stopwatch.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"

using namespace platform;
using testing_support::TempDir;

TEST(Files, FolderAndTextOperations) {
    TempDir dir;
    const auto root = dir.Path();
    Files::CreateFolder(root / "Songs" / "b" / "s1");
    Files::CreateFolder(root / "Songs" / "a");
    Files::WriteText(root / "Songs" / "b" / "s1" / "meta.json", "{}");
    const auto folders = Files::ListFolders(root / "Songs");
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0].filename(), "a") << "listed in name order";

    Files::Rename(root / "Songs" / "b" / "s1" / "meta.json", root / "Songs" / "b" / "s1" / "m.json");
    EXPECT_EQ(Files::ReadText(root / "Songs" / "b" / "s1" / "m.json"), "{}");
    Files::Move(root / "Songs" / "b", root / "b");
    EXPECT_TRUE(Files::IsFolder(root / "b" / "s1"));
    EXPECT_THROW(Files::Move(root / "Songs" / "a", root / "b"), std::runtime_error) << "no overwrite";
    EXPECT_THROW(Files::ReadText(root / "nope.txt"), std::runtime_error);
    Files::Delete(root / "Songs");
    EXPECT_FALSE(Files::Exists(root / "Songs"));
}

TEST(Stopwatch, ReadsTheManualClockInWholeMilliseconds) {
    testing_support::HeadlessGame game(60);
    auto& clock = static_cast<ManualClock&>(game.engine().GetClock());
    Stopwatch watch;
    EXPECT_EQ(watch.ElapsedMilliseconds(), 0);
    watch.Start();
    clock.AdvanceSteps(3);  // 50 ms
    EXPECT_EQ(watch.ElapsedMilliseconds(), 50);
    clock.AdvanceSteps(1);  // 66.67 ms, cut toward zero
    EXPECT_EQ(watch.ElapsedMilliseconds(), 66);
    watch.Stop();
    clock.AdvanceSteps(10);
    EXPECT_EQ(watch.ElapsedMilliseconds(), 66);
    watch.Start();
    clock.AdvanceSteps(2);
    EXPECT_EQ(watch.ElapsedMilliseconds(), 100);
    watch.Restart();
    EXPECT_EQ(watch.ElapsedMilliseconds(), 0);
    EXPECT_TRUE(watch.IsRunning());
    watch.Reset();
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_EQ(watch.ElapsedMilliseconds(), 0);
}

// A press stamped between frames is read at its own instant, and simulate's scripted presses
// are stamped at the instant the stopwatch shows their time: the two must round-trip.
TEST(Stopwatch, ReadsAndFindsPastInstants) {
    testing_support::HeadlessGame game(60);
    auto& clock = static_cast<ManualClock&>(game.engine().GetClock());
    clock.AdvanceSteps(7);  // the stopwatch starts at 116.67 ms of engine time
    Stopwatch watch;
    watch.Start();
    const double start = clock.NowSeconds();
    clock.AdvanceSteps(6);  // 100 ms on the stopwatch
    EXPECT_EQ(watch.ElapsedMillisecondsAt(start + 0.0425), 42);
    EXPECT_EQ(watch.ElapsedMillisecondsAt(clock.NowSeconds()), watch.ElapsedMilliseconds());
    for (const long long ms : {0LL, 1LL, 17LL, 333LL, 1000LL, 98765LL}) {
        SCOPED_TRACE(ms);
        EXPECT_EQ(watch.ElapsedMillisecondsAt(watch.ClockSecondsWhenElapsed(static_cast<double>(ms) / 1000.0)), ms);
    }
    // Stopped after a run of 100 ms and started again later: the gap is not counted.
    watch.Stop();
    clock.AdvanceSteps(30);
    watch.Start();
    const double restart = clock.NowSeconds();
    EXPECT_EQ(watch.ElapsedMillisecondsAt(restart + 0.25), 350);
    EXPECT_DOUBLE_EQ(watch.ClockSecondsWhenElapsed(0.35), restart + 0.25);
}
