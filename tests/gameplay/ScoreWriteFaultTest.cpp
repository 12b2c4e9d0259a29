// A score that cannot be written at the end of a song: the game goes on to the menu, keeps the
// score, tells the player, and writes it once the store can be written again.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "content/SceneId.h"
#include "platform/Notice.h"
#include "platform/Prefs.h"
#include "support/game/SongFixture.h"

using namespace testing_support;

TEST(ScoreWriteFault, TheSongGoesOnToTheMenuAndTheScoreIsWrittenLater) {
    SongSession session({OneSong({{true, {{2000, 0, 0}}}}, 4.0)}, 100);
    platform::Prefs& prefs = platform::Prefs::Shared();
    prefs.SetInt("Test_song0", 999999);
    platform::Notices::Clear();
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());

    // Another program holds a write of its own open while the song plays.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(prefs.File().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO prefs (key, int_value, is_int) VALUES ('theirs', 1, 1);", nullptr, nullptr, nullptr), SQLITE_OK);

    ASSERT_TRUE(session.Game().RunUntil([&] { return session.Engine().ActiveSceneIndex() == content::BuildIndex(content::SceneId::Menu); }, 2000))
        << "the finished song does not stay on screen";
    EXPECT_EQ(prefs.GetInt("Test_song0", -1), -5) << "the game sees the score it keeps";
    EXPECT_EQ(prefs.PendingKeys(), std::vector<std::string>{"Test_song0"});
    EXPECT_TRUE(platform::Notices::Posted("score-held")) << "the player is told";

    sqlite3_close(other);
    EXPECT_TRUE(prefs.RetryPendingWrites().Ok());
    platform::Prefs again(prefs.File());
    EXPECT_EQ(again.GetInt("Test_song0", -1), -5) << "written once the store could be written";
}
