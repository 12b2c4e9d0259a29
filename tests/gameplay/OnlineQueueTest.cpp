// A finished free-play run that counts is queued for the score server with its replay, its
// chart's hash and its settings, and the results learn its id; a bot or no-fail run, or any run
// while the game is offline, is not.
#include <gtest/gtest.h>

#include "content/LoadingTransition.h"
#include "content/Online.h"
#include "content/RunQueue.h"
#include "content/SceneId.h"
#include "content/ScoreHistory.h"
#include "menu/OptionsV2.h"
#include "platform/DataFolder.h"
#include "support/StandInScoreServer.h"
#include "support/game/SongFixture.h"

namespace {

using namespace testing_support;

// Plays one short song to its end under five combinations of server address, bot play and fail
// mode, then compares the records it leaves: the row in the stored queue, the row in the score
// history and the finished run handed to the menu. The parameterised body splits on the expected
// outcome: an unqueued run leaves an empty queue and no online id, while a queued one must agree
// with the history. Settings go in before the song starts, and results are read only once the menu
// scene is active.
struct Case {
    const char* name;
    bool online;
    bool bot;
    int failMode;  // a menu::FailMode
    bool queued;
};

class OnlineQueue : public testing::TestWithParam<Case> {};

TEST_P(OnlineQueue, OnlyAFinishedRunThatCountsIsQueued) {
    const Case& c = GetParam();
    const std::string chart = MakeChart(150, 2, {{true, {{1000, 0, 0}, {1300, 1, 0}, {1600, 2, 0}}}});
    SongSession session({Song4s("Test_song", chart)}, 1000);
    // Switched on in the offline case too, so that case differs from the counted one only in the
    // address given to SetServer.
    content::Online::Enable(true);
    // Nothing listens there: queueing needs no server.
    const std::string server = "http://127.0.0.1:" + std::to_string(FreeLoopbackPort());
    content::Online::Shared().SetServer(c.online ? server : "");
    menu::OptionsV2::SetBotPlay(c.bot);
    menu::OptionsV2::failMode = c.failMode;
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());
    session.PressAt(0, 1000);
    session.PressAt(1, 1300);
    session.PressAt(2, 1600);
    ASSERT_TRUE(session.Game().RunUntil(
        [&] { return session.Engine().ActiveSceneIndex() == content::BuildIndex(content::SceneId::Menu); }, 10000));

    // A separate queue object opened on the database file, so the checks see what was stored.
    content::RunQueue queue(platform::DataFolder::Path() / "prefs.sqlite");
    auto queued = queue.All();
    ASSERT_TRUE(queued) << queued.Error().Text();
    const auto& finished = session.Transition()->finishedRun;
    // Checked before the split: an unqueued run still hands its result to the menu, and both
    // branches dereference it.
    ASSERT_TRUE(finished);
    if (!c.queued) {
        EXPECT_TRUE(queued.Value().empty());
        EXPECT_EQ(finished->onlineRunId, "");
        return;
    }
    ASSERT_EQ(queued.Value().size(), 1u);
    const content::QueuedRun& run = queued.Value().front();
    auto history = content::ScoreHistory::Shared().Runs();
    // Exactly one row, so front() below can only be this run.
    ASSERT_TRUE(history && history.Value().size() == 1u);
    EXPECT_EQ(finished->onlineRunId, run.clientRunId);
    EXPECT_EQ(run.server, server);
    EXPECT_EQ(run.asset, "Test_song");
    EXPECT_EQ(run.chartHash, history.Value().front().chartHash);
    EXPECT_EQ(run.claimedScore, history.Value().front().score);
    EXPECT_DOUBLE_EQ(run.rate, 1.0);
    EXPECT_FALSE(run.settingsText.empty());
    auto replay = content::ScoreHistory::Shared().ReplayOf(history.Value().front().id);
    // Two checks: the read succeeded, and the run has a replay to dereference.
    ASSERT_TRUE(replay && replay.Value());
    EXPECT_EQ(run.replay, *replay.Value()) << "the replay the history keeps";
    EXPECT_EQ(run.state, content::QueuedRunState::Queued);
}

// noFail and suddenDeath differ from counted in failMode alone: 1 keeps the run out of the queue,
// 2 does not. The names become test suffixes, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Runs, OnlineQueue,
                         testing::Values(Case{"counted", true, false, 0, true}, Case{"offline", false, false, 0, false},
                                         Case{"bot", true, true, 0, false}, Case{"noFail", true, false, 1, false},
                                         Case{"suddenDeath", true, false, 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
