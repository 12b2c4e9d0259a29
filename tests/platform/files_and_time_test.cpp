/*
 * Checks file operations on a real temporary folder and the stopwatch on a clock moved by hand, so
 * neither depends on the machine's files or speed. Each test is one chain in which later checks
 * build on the state left by earlier steps.
 */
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
    // Both folders exist at this point, so the move must refuse instead of merging or replacing.
    EXPECT_THROW(Files::Move(root / "Songs" / "a", root / "b"), std::runtime_error) << "no overwrite";
    EXPECT_THROW(Files::ReadText(root / "nope.txt"), std::runtime_error);
    Files::Delete(root / "Songs");
    EXPECT_FALSE(Files::Exists(root / "Songs"));
}

TEST(Stopwatch, ReadsTheManualClockInWholeMilliseconds) {
    testing_support::HeadlessGame game(60);
    // The cast is valid only while the headless game runs on a ManualClock.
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
    // Start after Stop resumes: 4 + 2 steps of 1/60 s make 100 ms. Adding up truncated parts, 66 +
    // 33, would give 99.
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
