/*
 * Moves a scroller by jumps, timed scrolls and drags, stepping a 60 fps game by hand, and checks
 * its position and its reports. MakeScroller attaches two listeners that append to a record, from
 * which the tests read what was announced and in what order. Positions are measured in items and
 * may be fractional, or negative on a wrapping list, while selections are item indices. A
 * selection is reported when the scroller comes to rest on an item other than the last one
 * reported.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/Engine.h"
#include "platform/scroll/Scroller.h"
#include "support/HeadlessGame.h"

using namespace platform;
using testing_support::HeadlessGame;

namespace {

// A scroller with its reports recorded.
struct Recorded {
    // Belongs to the game, so the game must outlive any use of this pointer.
    Scroller* scroller;
    std::vector<float> positions;
    std::vector<int> selections;
};

// The record lives on the heap because the listeners keep its raw address, which must stay the
// same when the record is returned. No frame should be stepped once the record is gone. Setting
// the count selects nothing, so a first JumpTo(0) is still reported.
std::unique_ptr<Recorded> MakeScroller(HeadlessGame& game, int count) {
    auto recorded = std::make_unique<Recorded>();
    auto& scroller = game.MakeObject("scroller").AddComponent<Scroller>();
    scroller.SetTotalCount(count);
    Recorded* r = recorded.get();
    scroller.OnPositionChanged([r](float position) { r->positions.push_back(position); });
    scroller.OnSelectionChanged([r](int index) { r->selections.push_back(index); });
    r->scroller = &scroller;
    return recorded;
}

TEST(Scroller, ScrollToFollowsTheEasingAndEndsExactlyOnTheItem) {
    const Ease eases[] = {Ease::OutCubic, Ease::Linear, Ease::InOutQuad, Ease::OutBack};
    for (const Ease ease : eases) {
        SCOPED_TRACE(static_cast<int>(ease));
        HeadlessGame game(60);
        auto r = MakeScroller(game, 8);
        // A jump reports at once, which is where the leading 1 in the expected selections comes
        // from.
        r->scroller->JumpTo(1);
        int completions = 0;
        r->scroller->ScrollTo(4, 0.35f, ease, [&] { ++completions; });
        EXPECT_TRUE(r->scroller->IsScrolling());
        float elapsed = 0.0f;
        int frames = 0;
        // The cap on frames turns a scroll that never ends into a failed count instead of a hang.
        while (r->scroller->IsScrolling() && frames < 100) {
            game.StepFrames(1);
            ++frames;
            elapsed += game.engine().DeltaTime();
            // The frame that reaches the full duration is left out here, as the position is then
            // set to the target and compared exactly below.
            if (elapsed < 0.35f) {
                // Start 1 plus the eased share of the 3 items to go. OutBack runs past item 4
                // before returning, and that must not produce an extra report.
                ASSERT_NEAR(r->scroller->Position(), 1.0f + 3.0f * Evaluate(ease, elapsed / 0.35f), 1e-5f) << frames;
                ASSERT_EQ(completions, 0);
            }
        }
        EXPECT_EQ(frames, 21);  // 0.35 s at 60 fps
        EXPECT_EQ(r->scroller->Position(), 4.0f);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(r->selections, (std::vector<int>{1, 4}));  // reported on arrival, not on the way
        // Further frames must neither move the list nor call the completion a second time.
        game.StepFrames(10);
        EXPECT_EQ(r->scroller->Position(), 4.0f);
        EXPECT_EQ(completions, 1);
    }
}

TEST(Scroller, ScrollToOnAWrappingListTakesTheShorterWay) {
    HeadlessGame game(60);
    auto r = MakeScroller(game, 5);
    r->scroller->movementType = ScrollMovement::Unrestricted;
    r->scroller->JumpTo(0);
    r->scroller->ScrollTo(4, 0.2f, Ease::Linear);
    game.StepFrames(13);
    // From 0 to item 4 of 5 is four steps forward or one back. The position stays at -1 and is not
    // wrapped to 4; just the reported index is. The scroll takes 12 frames, so 13 leaves one to
    // spare.
    EXPECT_EQ(r->scroller->Position(), -1.0f);
    for (float p : r->positions) EXPECT_LE(p, 0.0f);
    EXPECT_EQ(r->selections, (std::vector<int>{0, 4}));
}

TEST(Scroller, SnapsToTheNearestItemWhenADragEnds) {
    // Five items put the ends at 0 and 4. Past an end, a pull of d items shows as 1 - 1 / (0.55d +
    // 1): 0.355 for one item and 0.524 for two, nearing but not reaching a whole item.
    const struct {
        ScrollMovement movement;
        float start;
        float drag;
        float whileDragged;  // where the list stands before it is let go
        float restsAt;
    } cases[] = {
        {ScrollMovement::Elastic, 2.0f, 1.3f, 3.3f, 3.0f},
        {ScrollMovement::Elastic, 2.0f, -0.6f, 1.4f, 1.0f},
        {ScrollMovement::Elastic, 2.0f, 0.49f, 2.49f, 2.0f},
        // Past an end the list gives less than the finger moves, then springs back.
        {ScrollMovement::Elastic, 0.0f, -1.0f, -(1.0f - 1.0f / 1.55f), 0.0f},
        {ScrollMovement::Elastic, 4.0f, 2.0f, 4.0f + (1.0f - 1.0f / 2.1f), 4.0f},
        {ScrollMovement::Clamped, 1.0f, -3.0f, 0.0f, 0.0f},
        {ScrollMovement::Unrestricted, 0.0f, -1.2f, -1.2f, -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.movement) << " from " << c.start << " by " << c.drag);
        HeadlessGame game(60);
        auto r = MakeScroller(game, 5);
        r->scroller->movementType = c.movement;
        // Without inertia the release goes straight to the nearest item, so the resting place
        // follows from the table.
        r->scroller->inertia = false;
        // Takes a whole item, so the start values in the table have to be whole numbers.
        r->scroller->JumpTo(static_cast<int>(c.start));
        // Drops the report of the jump, leaving what the drag itself causes.
        r->selections.clear();
        r->scroller->BeginDrag();
        for (int i = 0; i < 4; ++i) {
            // The pull past an end is worked out from the whole drag so far. Damping the already
            // damped position in each of the four steps would give a different result.
            r->scroller->DragBy(c.drag / 4);
            game.StepFrames(1);
        }
        EXPECT_NEAR(r->scroller->Position(), c.whileDragged, 1e-5f);
        EXPECT_TRUE(r->selections.empty());
        r->scroller->EndDrag();
        game.StepFrames(30);  // longer than the snap
        EXPECT_FALSE(r->scroller->IsScrolling());
        EXPECT_EQ(r->scroller->Position(), c.restsAt);
        // The remainder keeps the sign of a negative number, hence the added 5: resting at -1
        // gives -1, then 4, the item shown there.
        const int item = ((static_cast<int>(c.restsAt) % 5) + 5) % 5;
        // Back on the item it started from, for example 2.49 settling at 2, the selection has not
        // changed and nothing is reported.
        if (c.restsAt == c.start) {
            EXPECT_TRUE(r->selections.empty());
        } else {
            EXPECT_EQ(r->selections, (std::vector<int>{item}));
        }
    }
}

TEST(Scroller, AFlickGlidesOnAndComesToRestOnAnItem) {
    HeadlessGame game(60);
    auto r = MakeScroller(game, 30);
    r->scroller->JumpTo(2);
    r->selections.clear();
    r->scroller->BeginDrag();
    for (int i = 0; i < 6; ++i) {
        r->scroller->DragBy(0.25f);  // 15 items per second
        game.StepFrames(1);
    }
    const float released = r->scroller->Position();
    // Six steps of 0.25 from item 2.
    EXPECT_FLOAT_EQ(released, 3.5f);
    r->scroller->EndDrag();
    game.StepFrames(10);
    EXPECT_GT(r->scroller->Position(), released + 0.5f);  // still moving on its own
    EXPECT_TRUE(r->selections.empty());
    // How far the glide carries is not fixed here, so the test waits for rest and takes the
    // expected item from where the list stopped.
    ASSERT_TRUE(game.RunUntil([&] { return !r->scroller->IsScrolling() && r->selections.size() == 1; }, 600));
    const float rest = r->scroller->Position();
    EXPECT_EQ(rest, std::round(rest));
    EXPECT_GT(rest, 4.0f);
    EXPECT_EQ(r->selections, (std::vector<int>{static_cast<int>(rest)}));

    // Without snapping the glide stops where it stops, and the nearest item is reported.
    r->scroller->snap.enabled = false;
    r->selections.clear();
    r->scroller->BeginDrag();
    for (int i = 0; i < 6; ++i) {
        r->scroller->DragBy(-0.1f);
        game.StepFrames(1);
    }
    r->scroller->EndDrag();
    // The drag alone goes 0.6 back from a whole item, so the nearest item is a different one and a
    // report is sure to come.
    ASSERT_TRUE(game.RunUntil([&] { return !r->selections.empty(); }, 2000));
    EXPECT_EQ(r->selections.back(), static_cast<int>(std::round(r->scroller->Position())));
}

TEST(Scroller, ReportsASelectionOnlyWhenItComesToRestOnAnotherItem) {
    HeadlessGame game(60);
    auto r = MakeScroller(game, 4);
    r->scroller->JumpTo(2);
    r->scroller->JumpTo(2);
    r->scroller->ScrollTo(2, 0.3f);
    game.StepFrames(30);
    // The second jump and the scroll both end on the item already selected, so one report stands
    // for all three.
    EXPECT_EQ(r->selections, (std::vector<int>{2}));
    r->scroller->ScrollTo(0, 0.3f);
    game.StepFrames(5);
    // Item 0 is never reported, since the list did not come to rest there.
    r->scroller->ScrollTo(3, 0.3f);  // replaces the first before it arrived
    game.StepFrames(30);
    EXPECT_EQ(r->selections, (std::vector<int>{2, 3}));
    EXPECT_EQ(r->scroller->SelectedIndex(), 3);

    // A drag takes over a scroll under way; its completion never comes.
    int completions = 0;
    r->scroller->ScrollTo(0, 0.3f, Ease::OutCubic, [&] { ++completions; });
    game.StepFrames(3);
    r->scroller->BeginDrag();
    // Taking hold stops the scroll at once, between two items: 3 of 18 frames along OutCubic, from
    // 3 towards 0, is about 1.74. The release must then settle it on a whole item.
    EXPECT_FALSE(r->scroller->IsScrolling());
    r->scroller->EndDrag();
    game.StepFrames(30);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(r->scroller->Position(), std::round(r->scroller->Position()));

    auto empty = MakeScroller(game, 0);
    // With no items there is nothing to select, so even index 0 is not reported.
    empty->scroller->JumpTo(0);
    EXPECT_TRUE(empty->selections.empty());
}

}  // namespace
