// The flow layout: where shown children land in rows, and that it lays out again only after a
// change it depends on, and then once.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/media/MediaTestKit.h"
#include "platform/ui/FlowLayout.h"

namespace {

using namespace media_test;
using platform::FlowLayout;
using platform::RectTransform;

struct Fixture {
    MediaTestKit kit;
    GameObject* list = nullptr;
    FlowLayout* layout = nullptr;
    std::vector<GameObject*> entries;

    // Steps no frame, so a test can still change the entries before the first layout. A column
    // count of 0 lets the layout take as many as fit the width.
    explicit Fixture(int entryCount, int columns = 1) {
        platform::Canvas& canvas = kit.AddCanvas();
        list = &kit.AddRect(canvas.transform(), "List", {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {600, 400}});
        layout = &list->AddComponent<FlowLayout>();
        layout->columns = columns;
        layout->cell = {100, 50};
        layout->padding = {10, 4};
        for (int i = 0; i < entryCount; ++i) AddEntry();
    }
    GameObject& AddEntry() {
        // Anchors, pivot and position all start away from what the layout sets, so an entry it
        // failed to place would show.
        entries.push_back(&kit.AddRect(list->transform, "Entry", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {7, 7}, {90, 40}}));
        return *entries.back();
    }
    // Entries are counted in the order they were made, whatever their order among the siblings.
    Vector2 At(int i) const { return entries[static_cast<std::size_t>(i)]->GetComponent<RectTransform>()->anchoredPosition; }
};

void ExpectAt(const Fixture& f, int entry, Vector2 expected) {
    SCOPED_TRACE(entry);
    EXPECT_FLOAT_EQ(f.At(entry).x, expected.x);
    EXPECT_FLOAT_EQ(f.At(entry).y, expected.y);
}

TEST(FlowLayout, ShownChildrenFillRowsFromTheTopLeft) {
    Fixture f(5, 2);
    f.entries[1]->SetActive(false);
    f.kit.Step();
    // Cell centres, the hidden entry skipped; y runs down from the top.
    ExpectAt(f, 0, {60, -29});
    // Column centres are at 10 + 100 / 2 = 60 and 160, row centres at -(4 + 50 / 2) = -29 and -79.
    // Entry 2 takes the cell the hidden entry 1 would have had.
    ExpectAt(f, 2, {160, -29});
    ExpectAt(f, 3, {60, -79});
    ExpectAt(f, 4, {160, -79});
    const auto* rect = f.entries[0]->GetComponent<RectTransform>();
    // The layout has replaced the entry's own anchors and pivot, so positions run from the list's
    // top-left corner to the entry's centre.
    EXPECT_FLOAT_EQ(rect->anchorMin.y, 1);
    EXPECT_FLOAT_EQ(rect->anchorMax.x, 0);
    EXPECT_FLOAT_EQ(rect->pivot.x, 0.5f);
    EXPECT_FLOAT_EQ(rect->sizeDelta.x, 90);  // children keep their own size
}

TEST(FlowLayout, WithoutColumnsAsManyCellsAsTheWidthHolds) {
    Fixture f(7, 0);
    f.kit.Step();
    // (600 - 2 * 10) / 100: five across.
    ExpectAt(f, 4, {460, -29});
    ExpectAt(f, 5, {60, -79});
    // (330 - 20) / 100 is 3.1, rounded down, so entry 3 starts the second row and entry 6 the
    // third.
    f.list->GetComponent<RectTransform>()->sizeDelta.x = 330;  // three across
    f.kit.Step();
    ExpectAt(f, 3, {60, -79});
    ExpectAt(f, 6, {60, -129});
}

TEST(FlowLayout, LaysOutOnlyAfterAChangeAndThenOnce) {
    struct Change {
        const char* name;
        // The last case needs 0, as there the width decides how many columns there are.
        int columns;
        std::function<void(Fixture&)> make;
    };
    const std::vector<Change> changes{
        {"child added", 1, [](Fixture& f) { f.AddEntry(); }},
        {"child hidden", 1, [](Fixture& f) { f.entries[1]->SetActive(false); }},
        {"child destroyed", 1, [](Fixture& f) { f.kit.engine().Destroy(*f.entries[1]); }},
        {"child moved to the front", 1, [](Fixture& f) { f.entries[2]->transform.SetAsFirstSibling(); }},
        {"child resized", 1, [](Fixture& f) { f.entries[0]->GetComponent<RectTransform>()->sizeDelta = {80, 40}; }},
        {"cell changed", 1, [](Fixture& f) { f.layout->cell.y = 60; }},
        {"columns changed", 1, [](Fixture& f) { f.layout->columns = 2; }},
        {"rectangle resized", 0, [](Fixture& f) { f.list->GetComponent<RectTransform>()->sizeDelta.x = 300; }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // A new fixture for each change, so the layout count starts again from zero.
        Fixture f(3, change.columns);
        f.kit.Step();
        ASSERT_EQ(f.layout->LayoutCount(), 1u);
        f.kit.Step(5);
        EXPECT_EQ(f.layout->LayoutCount(), 1u) << "frames with no change";
        change.make(f);
        f.kit.Step(2);  // a destroyed child leaves at the end of the frame it was destroyed in
        // Two frames have passed, but one change allows one layout.
        EXPECT_EQ(f.layout->LayoutCount(), 2u);
        f.kit.Step(5);
        EXPECT_EQ(f.layout->LayoutCount(), 2u) << "frames after the change";
    }
}

TEST(FlowLayout, ShownAgainTakesItsPlaceBack) {
    Fixture f(3);
    f.entries[0]->SetActive(false);
    f.kit.Step();
    ExpectAt(f, 1, {60, -29});
    // Back in first place, entry 0 pushes entry 1 down one cell height, from -29 to -79.
    f.entries[0]->SetActive(true);
    f.kit.Step();
    ExpectAt(f, 0, {60, -29});
    ExpectAt(f, 1, {60, -79});
}

TEST(FlowLayout, AskedBeforeTheEndOfTheFrameAnEntryAlreadyHasItsPlace) {
    Fixture f(2);
    f.kit.Step();
    GameObject& added = f.AddEntry();
    // Lays out at once, without a frame. The new third entry's centre is 4 + 25 + 2 * 50 = 129
    // below the top, and the frames stepped afterwards must find nothing left to do.
    f.layout->LayOutIfChanged();
    EXPECT_FLOAT_EQ(added.GetComponent<RectTransform>()->anchoredPosition.y, -129);
    f.kit.Step(3);
    EXPECT_EQ(f.layout->LayoutCount(), 2u);
}

}  // namespace
