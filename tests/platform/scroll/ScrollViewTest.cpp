/*
 * Drives a list that shows many items through a few reused cells, and checks where the cells stand
 * and what they show. The test cell records the content and place it is given, and the test list
 * counts how often it is set up. The tests wire a list first, hand it its items and then move it
 * to a position; that order matters, because the template, spacing and container path are needed
 * once items arrive. Item i stands at scrollOffset + (i - position) * cellInterval and is in view
 * from 0 to 1, both ends included.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/scroll/ScrollView.h"
#include "support/HeadlessGame.h"

using namespace platform;
using testing_support::HeadlessGame;

namespace {

struct Item {
    std::string name;
};

// One instance belongs to the list, and its cells reach it through a pointer.
struct Shared {
    int selectedIndex = -1;
};

class TestCell : public ScrollCell<Item, Shared> {
public:
    TestCell() = default;
    TestCell(const TestCell&) = default;

    std::string shown;
    // Starts outside the 0 to 1 range of visible places, so a cell that was never placed cannot
    // pass for one standing at the start of the view.
    float position = -1.0f;
    // Tells a cell that was handed its item again from one that merely moved, which the shown text
    // could not reveal when the item is unchanged.
    int contentCalls = 0;

    void UpdateContent(const Item& item) override {
        shown = item.name;
        ++contentCalls;
    }
    void UpdatePosition(float p) override { position = p; }
};

class TestList : public ScrollView<Item, Shared> {
public:
    TestList() = default;
    TestList(const TestList&) = default;

    GameObject* cellTemplate = nullptr;
    int initializeCalls = 0;

protected:
    const GameObject* CellTemplate() const override { return cellTemplate; }
    // The base class sets itself up first and the count follows, so a setup that throws is not
    // counted.
    void Initialize() override {
        ScrollView::Initialize();
        ++initializeCalls;
    }
};

// Not a cell of the list's kind.
class OtherCell : public ScrollCell<int> {
public:
    void UpdateContent(const int&) override {}
    void UpdatePosition(float) override {}
};

std::vector<Item> Items(int count) {
    std::vector<Item> items;
    for (int i = 0; i < count; ++i) items.push_back({"week " + std::to_string(i)});
    return items;
}

// The list only borrows the template. Setup has not run when this returns, so a test can still
// change the list's fields before giving it items.
TestList& MakeList(HeadlessGame& game, GameObject& cellTemplate) {
    auto& list = game.MakeObject("list").AddComponent<TestList>();
    list.cellTemplate = &cellTemplate;
    return list;
}

GameObject& MakeTemplate(HeadlessGame& game) {
    auto& object = game.MakeObject("cell template");
    object.AddComponent<TestCell>();
    // Hidden, so that the template does not appear as a cell of its own.
    object.SetActive(false);
    return object;
}

// Item index -> position of every visible cell, checking that each shows its own item.
std::map<int, float> Visible(const TestList& list) {
    std::map<int, float> visible;
    for (int i = 0; i < list.CellCount(); ++i) {
        // The cast is unchecked and relies on the list having been built from MakeTemplate's
        // object, which carries a TestCell.
        auto* cell = static_cast<TestCell*>(list.CellAt(i));
        // A hidden cell may still hold the index and text of an item that has left the view, so it
        // must not be counted.
        if (!cell->IsVisible()) continue;
        EXPECT_EQ(cell->shown, "week " + std::to_string(cell->Index()));
        // Checked before the insertion, as the map would otherwise overwrite the first of two
        // cells showing the same item and hide the duplicate.
        EXPECT_FALSE(visible.count(cell->Index())) << "two cells show item " << cell->Index();
        visible[cell->Index()] = cell->position;
    }
    return visible;
}

TEST(ScrollView, PlacesTheItemsInViewForAScrollPosition) {
    const struct {
        float position;
        float interval;
        float offset;
        bool loop;
        int count;
        std::map<int, float> expected;
    } cases[] = {
        {2.0f, 0.25f, 0.5f, false, 10, {{0, 0.0f}, {1, 0.25f}, {2, 0.5f}, {3, 0.75f}, {4, 1.0f}}},
        {2.5f, 0.25f, 0.5f, false, 10, {{1, 0.125f}, {2, 0.375f}, {3, 0.625f}, {4, 0.875f}}},
        {0.0f, 0.25f, 0.5f, false, 10, {{0, 0.5f}, {1, 0.75f}, {2, 1.0f}}},
        {9.0f, 0.25f, 0.5f, false, 10, {{7, 0.0f}, {8, 0.25f}, {9, 0.5f}}},
        {-3.0f, 0.25f, 0.5f, false, 10, {}},
        {1.0f, 0.3f, 0.2f, false, 10, {{1, 0.2f}, {2, 0.5f}, {3, 0.8f}}},
        {0.0f, 0.25f, 0.5f, true, 5, {{3, 0.0f}, {4, 0.25f}, {0, 0.5f}, {1, 0.75f}, {2, 1.0f}}},
        {4.5f, 0.25f, 0.5f, true, 5, {{3, 0.125f}, {4, 0.375f}, {0, 0.625f}, {1, 0.875f}}},
        {3.0f, 0.25f, 0.5f, false, 0, {}},
    };
    // For instance, at position 2.5 item 1 stands at 0.5 + (1 - 2.5) * 0.25 = 0.125, while item 0
    // would be at -0.125 and is left out. In a loop the places before the first item are filled
    // from the end: at position 0, slot -1 shows item 4 and slot -2 item 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position << (c.loop ? " loop" : "") << ", " << c.count
                                        << " items");
        HeadlessGame game(60);
        auto& list = MakeList(game, MakeTemplate(game));
        list.cellInterval = c.interval;
        list.scrollOffset = c.offset;
        list.loop = c.loop;
        list.UpdateContents(Items(c.count));
        list.UpdatePosition(c.position);
        const auto visible = Visible(list);
        // The sizes are compared first, so that an unexpected extra cell fails too; the loop below
        // looks up just the expected items.
        ASSERT_EQ(visible.size(), c.expected.size());
        for (const auto& [index, position] : c.expected) {
            ASSERT_TRUE(visible.count(index)) << "item " << index;
            EXPECT_NEAR(visible.at(index), position, 1e-5f) << "item " << index;
        }
    }
}

TEST(ScrollView, ReusesItsCellsAndSetsContentOnlyWhenACellsItemChanges) {
    HeadlessGame game(60);
    auto& list = MakeList(game, MakeTemplate(game));
    list.cellInterval = 0.25f;
    list.UpdateContents(Items(40));
    list.UpdatePosition(2.0f);
    const int cells = list.CellCount();
    // With a spacing of 0.25, items 0 to 4 stand at 0, 0.25, 0.5, 0.75 and 1.
    EXPECT_EQ(cells, 5);

    // Keyed by item and not by cell, because the question is whether an item stays in its cell
    // without being set again.
    std::map<int, int> callsBefore;
    for (int i = 0; i < cells; ++i) {
        auto* cell = static_cast<TestCell*>(list.CellAt(i));
        if (cell->IsVisible()) callsBefore[cell->Index()] = cell->contentCalls;
    }
    list.UpdatePosition(2.1f);  // items 1 to 4 stay in view, in the same cells
    for (int i = 0; i < cells; ++i) {
        auto* cell = static_cast<TestCell*>(list.CellAt(i));
        if (cell->IsVisible() && callsBefore.count(cell->Index())) {
            EXPECT_EQ(cell->contentCalls, callsBefore[cell->Index()]) << "item " << cell->Index();
        }
    }
    // 0.5 - 0.1 * 0.25: the cell is still moved although its content was left alone.
    EXPECT_NEAR(Visible(list).at(2), 0.475f, 1e-5f);

    const std::size_t objects = game.engine().ObjectCount();
    // Steps of a fifth of a cell's height or less would not matter here; what counts is that
    // scrolling through 40 items creates and destroys no objects. Repeated additions may end just
    // short of 39, but anywhere above 38 and up to 39 the same three items, 37 to 39, are in view.
    for (float p = 0.0f; p <= 39.0f; p += 0.05f) list.UpdatePosition(p);
    EXPECT_EQ(list.CellCount(), cells);
    EXPECT_EQ(game.engine().ObjectCount(), objects);
    EXPECT_EQ(Visible(list).size(), 3u);  // at the last item: it and the two before

    // A refresh hands every visible cell its item again, e.g. after the selection changed.
    std::map<int, int> calls;
    // Keyed by cell this time, since the hidden cells are checked as well: they must not be handed
    // anything.
    for (int i = 0; i < cells; ++i) calls[i] = static_cast<TestCell*>(list.CellAt(i))->contentCalls;
    list.Refresh();
    for (int i = 0; i < cells; ++i) {
        auto* cell = static_cast<TestCell*>(list.CellAt(i));
        EXPECT_EQ(cell->contentCalls, calls[i] + (cell->IsVisible() ? 1 : 0));
    }

    // New items: the same cells show them.
    auto items = Items(40);
    // Item 38 is one of the three in view, so the new name has to reach a cell without any
    // scrolling.
    items[38].name = "renamed";
    list.UpdateContents(items);
    for (int i = 0; i < cells; ++i) {
        auto* cell = static_cast<TestCell*>(list.CellAt(i));
        if (cell->IsVisible() && cell->Index() == 38) {
            EXPECT_EQ(cell->shown, "renamed");
        }
    }
}

TEST(ScrollView, SetsUpOnceAndSharesItsContextWithTheCells) {
    HeadlessGame game(60);
    auto& cellTemplate = MakeTemplate(game);
    auto& list = MakeList(game, cellTemplate);
    EXPECT_EQ(list.initializeCalls, 0);
    game.StepFrames(1);
    EXPECT_EQ(list.initializeCalls, 1);  // on first activation, after the wiring
    list.UpdateContents(Items(3));
    list.Refresh();
    EXPECT_EQ(list.initializeCalls, 1);

    // Changed after the cells were made and with no refresh: they see the new value because they
    // point at the list's context and hold no copy.
    list.GetContext().selectedIndex = 2;
    for (int i = 0; i < list.CellCount(); ++i) {
        auto* cell = static_cast<TestCell*>(list.CellAt(i));
        ASSERT_EQ(cell->GetContext(), &list.GetContext());
        EXPECT_EQ(cell->GetContext()->selectedIndex, 2);
        // Without a container path the cells are placed directly under the list.
        EXPECT_EQ(cell->transform().Parent(), &list.transform());
    }
    EXPECT_FALSE(cellTemplate.ActiveSelf());  // the template itself stays hidden

    // Cells may live in a child of the list.
    auto& nested = MakeList(game, cellTemplate);
    game.MakeObject("Viewport", &nested.transform());
    game.MakeObject("Content", &nested.transform().Find("Viewport")->gameObject().transform);
    // The path is looked up from the list downwards, and the children must exist before the first
    // items arrive, since a path that leads nowhere makes UpdateContents throw.
    nested.cellContainerPath = "Viewport/Content";
    nested.UpdateContents(Items(3));
    ASSERT_GT(nested.CellCount(), 0);
    EXPECT_EQ(nested.CellAt(0)->transform().Parent(), nested.transform().Find("Viewport/Content"));
}

TEST(ScrollView, RefusesATemplateItCannotUse) {
    HeadlessGame game(60);
    auto& wrongTemplate = game.MakeObject("wrong");
    // The template does carry a cell, but one for int items, so it is the type that has to be
    // checked and not merely that a cell is present.
    wrongTemplate.AddComponent<OtherCell>();
    wrongTemplate.SetActive(false);
    auto& wrong = MakeList(game, wrongTemplate);
    EXPECT_THROW(wrong.UpdateContents(Items(3)), std::logic_error);

    auto& none = MakeList(game, MakeTemplate(game));
    none.cellTemplate = nullptr;
    EXPECT_THROW(none.UpdateContents(Items(3)), std::logic_error);

    auto& flat = MakeList(game, MakeTemplate(game));
    // With no spacing every item would fall on the same place, and no number of cells would fill
    // the view. The exception is a kind of logic_error, so this expectation is narrower than the
    // two above.
    flat.cellInterval = 0.0f;
    EXPECT_THROW(flat.UpdateContents(Items(3)), std::invalid_argument);

    auto& lost = MakeList(game, MakeTemplate(game));
    lost.cellContainerPath = "Nowhere";
    EXPECT_THROW(lost.UpdateContents(Items(3)), std::runtime_error);
}

}  // namespace
