// The headless re-play of a recorded run: it comes out as the run was played at any frame rate
// and any number of times in one process, and a replay that does not fit the build, the
// chart or the format is refused with the reason.
#include <gtest/gtest.h>

#include "content/LoadingTransition.h"
#include "content/SceneId.h"
#include "content/ScoreHistory.h"
#include "gameplay/Song.h"
#include "platform/DataFolder.h"
#include "replay/ReplayHeadless.h"
#include "support/TempDir.h"
#include "support/game/SongFixture.h"

using namespace testing_support;
using replay::ReplayRefusal;

namespace {

// Each note is {time, lane, hold length} with times in milliseconds, so {1600, 2, 500} is a hold
// in lane 2 from 1600 to 2100. The presses in RecordRun are set against these times, so moving a
// note here changes how they land.
std::string Chart() {
    return MakeChart(150, 2, {{true, {{1000, 0, 0}, {1300, 1, 0}, {1600, 2, 500}, {2200, 3, 0}, {2500, 0, 0}, {2800, 1, 0}}}});
}

// What the shared score history kept of one run. `replay` stays empty when the run or its replay
// cannot be read back.
struct Recorded {
    content::ScoreRun run;
    std::vector<std::uint8_t> replay;
};

// A free-play run of the chart with a few presses: on time, late, a hold let go of early, a
// stray press, a note left alone.
Recorded RecordRun(const std::string& chart) {
    SongSession session({Song4s("Test_song", chart)}, 1000);
    EXPECT_TRUE(session.StartFreePlay("Test_song"));
    EXPECT_TRUE(session.RunUntilMusic());
    session.PressAt(0, 1000);
    // 90 ms after the note at 1300.
    session.PressAt(1, 1390);
    // The hold needs a separate press and release: the key goes down at about 1610, 10 ms late,
    // and up at about 1900, some 200 ms before the hold ends at 2100.
    EXPECT_TRUE(session.RunUntilClock(1610));
    session.KeyDown(2);
    EXPECT_TRUE(session.RunUntilClock(1900));
    session.KeyUp(2);
    // 50 ms ahead of the note at 2200.
    session.PressAt(3, 2150);
    session.PressAt(2, 2400);  // nothing there
    // The history is read only once the game is back at the menu. Until then the notes at 2500 and
    // 2800 go by without a press.
    EXPECT_TRUE(session.Game().RunUntil(
        [&] { return session.Engine().ActiveSceneIndex() == content::BuildIndex(content::SceneId::Menu); }, 10000));
    auto runs = content::ScoreHistory::Shared().Runs();
    EXPECT_TRUE(runs.Ok() && runs.Value().size() == 1u);
    Recorded recorded;
    // EXPECT_TRUE records a failure but does not leave the function, so this return keeps back()
    // from being called on an empty list.
    if (!runs.Ok() || runs.Value().empty()) return recorded;
    recorded.run = runs.Value().back();
    auto blob = content::ScoreHistory::Shared().ReplayOf(recorded.run.id);
    EXPECT_TRUE(blob.Ok() && blob.Value());
    if (blob.Ok() && blob.Value()) recorded.replay = *blob.Value();
    return recorded;
}

// Replays the bytes against the given content. Each call has a data folder of its own, so files
// written by one replay cannot change the next.
replay::ReplayOutcome Replay(const std::vector<std::uint8_t>& bytes, const FixtureContent& content, int fps = 60) {
    TempDir data;
    replay::ReplayInput input;
    input.replay = bytes;
    input.content = content.Root();
    input.data = data.Path();
    input.framesPerSecond = fps;
    return replay::ReplayHeadless(input);
}

}  // namespace

// The recorded numbers are compared exactly, without a tolerance, so a result that depends on
// frame length fails. A frame lasts about 16.7 ms at 60 fps, 4.2 ms at 240 and 27 ms at 37. The
// second 60 repeats a rate after others have run in the same process.
TEST(ReplayHeadless, ARecordedRunPlaysAgainAsItWasAtAnyFrameRateAndAnyNumberOfTimes) {
    const Recorded recorded = RecordRun(Chart());
    ASSERT_TRUE(recorded.run.hasReplay);
    ASSERT_FALSE(recorded.replay.empty());
    EXPECT_GT(recorded.run.misses, 0) << "the run is not a clean one";
    const FixtureContent content({Song4s("Test_song", Chart())});
    std::optional<replay::ReplayOutcome> first;
    for (const int fps : {60, 240, 37, 60}) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        const replay::ReplayOutcome outcome = Replay(recorded.replay, content, fps);
        ASSERT_TRUE(outcome.Played()) << outcome.reason;
        EXPECT_TRUE(outcome.matchesRecorded) << outcome.differences;
        EXPECT_EQ(outcome.ended, "finished");
        EXPECT_EQ(outcome.score, recorded.run.score);
        EXPECT_EQ(outcome.grades, recorded.run.grades);
        EXPECT_EQ(outcome.misses, recorded.run.misses);
        EXPECT_EQ(outcome.maxCombo, recorded.run.maxCombo);
        // The optionals are asserted before they are dereferenced, here and for the mean error
        // below.
        ASSERT_TRUE(outcome.accuracy);
        EXPECT_EQ(*outcome.accuracy, recorded.run.accuracy);
        ASSERT_TRUE(recorded.run.meanErrorMs);
        EXPECT_EQ(outcome.timing.MeanMs(), *recorded.run.meanErrorMs);
        if (first) {
            EXPECT_EQ(outcome.timing.counts, first->timing.counts);
            EXPECT_EQ(outcome.summary.missedPieces, first->summary.missedPieces);
        }
        // Assigned on every pass, so each outcome is compared with the one before it: 240 with 60,
        // 37 with 240, 60 with 37. Equality carries along the chain, so all four agree.
        first = outcome;
    }
    EXPECT_TRUE(first->summary.replay) << "a re-play is shown as a replay";
}

TEST(ReplayHeadless, AReplayThatDoesNotFitIsRefusedWithTheReason) {
    const Recorded recorded = RecordRun(Chart());
    ASSERT_FALSE(recorded.replay.empty());
    auto decoded = gameplay::DecodeReplay(recorded.replay);
    ASSERT_TRUE(decoded.Ok());
    // Applies `change` to a copy of the decoded replay and encodes it again. The result is a
    // complete replay that differs only in the changed field, and the cases do not affect each
    // other.
    auto changed = [&](auto change) {
        gameplay::Replay copy = decoded.Value();
        change(copy);
        return gameplay::EncodeReplay(copy);
    };
    const FixtureContent same({Song4s("Test_song", Chart())});
    // The same song with one note moved by a millisecond.
    const FixtureContent moved({Song4s("Test_song", MakeChart(150, 2, {{true, {{1001, 0, 0}, {1300, 1, 0}, {1600, 2, 500},
                                                                                {2200, 3, 0}, {2500, 0, 0}, {2800, 1, 0}}}}))});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const FixtureContent* content;
        ReplayRefusal refusal;
        const char* reason;
    };
    // The cut-short case drops the last 5 raw bytes itself, since encoding again would give a
    // complete replay. `reason` is only a part of the expected text.
    const Case cases[] = {
        {"a changed chart", recorded.replay, &moved, ReplayRefusal::ChartDiffers, "another chart"},
        {"another build", changed([](gameplay::Replay& r) { r.gameVersion = "0.0.9+gold"; }), &same,
         ReplayRefusal::VersionDiffers, "game version differs: the replay was recorded by version 0.0.9+gold"},
        {"cut short", {recorded.replay.begin(), recorded.replay.end() - 5}, &same, ReplayRefusal::Unreadable, "truncated"},
        {"settings that do not read", changed([](gameplay::Replay& r) { r.settingsText = "enableDownscroll=sideways"; }),
         &same, ReplayRefusal::SettingsUnreadable, "enableDownscroll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const replay::ReplayOutcome outcome = Replay(c.bytes, *c.content);
        EXPECT_EQ(outcome.refusal, c.refusal);
        EXPECT_NE(outcome.reason.find(c.reason), std::string::npos) << outcome.reason;
        EXPECT_FALSE(outcome.matchesRecorded);
    }
    // And after the refusals, the replay still plays.
    const replay::ReplayOutcome again = Replay(recorded.replay, same);
    EXPECT_TRUE(again.Played()) << again.reason;
    EXPECT_TRUE(again.matchesRecorded) << again.differences;
}

// A replay can be played and still not match: the presses are moved while the results stored with
// them stay. The press at 1390, 90 ms late, becomes 93 ms late, so the timing sum shifts even
// where a grade would stay the same.
TEST(ReplayHeadless, AReplayWithDifferentPressesDoesNotMatchWhatItClaims) {
    const Recorded recorded = RecordRun(Chart());
    auto decoded = gameplay::DecodeReplay(recorded.replay);
    ASSERT_TRUE(decoded.Ok());
    gameplay::Replay forged = decoded.Value();
    // Every press 3 ms later than it was.
    for (gameplay::ReplayPress& press : forged.presses) press.chartTimeUs += 3000;
    const FixtureContent content({Song4s("Test_song", Chart())});
    const replay::ReplayOutcome outcome = Replay(gameplay::EncodeReplay(forged), content);
    ASSERT_TRUE(outcome.Played()) << outcome.reason;
    EXPECT_FALSE(outcome.matchesRecorded);
    EXPECT_NE(outcome.differences.find("timing sum"), std::string::npos) << outcome.differences;
}
