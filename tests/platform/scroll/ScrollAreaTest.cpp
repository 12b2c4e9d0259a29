// A list taller than its window: the wheel, drags and the arrows' selection move it, within its
// ends; the wheel over a scroller steps it an item a notch; a panel keeps its selection on a short screen.
#include <gtest/gtest.h>

#include <string>

#include "platform/media/MediaTestKit.h"
#include "platform/scroll/KeepInView.h"
#include "platform/scroll/ScrollArea.h"
#include "platform/scroll/Scroller.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Selectable.h"

namespace {

using namespace media_test;
using platform::render::InputEventType;

// Ten 60-unit entries in a 180-unit window whose top is 100 units below the screen's top.
struct TallList {
    platform::ScrollArea* area = nullptr;
    std::vector<platform::Button*> entries;
};

// Builds the view, its content and the ten buttons, then steps a frame so that positions and the
// scroll range are settled when a test first reads them.
TallList MakeList(MediaTestKit& kit) {
    platform::Canvas& canvas = kit.AddCanvas();
    GameObject& view = kit.AddRect(canvas.transform(), "View", {{0, 1}, {0, 1}, {0, 1}, {100, -100}, {300, 180}});
    // Fully transparent: it shows nothing, but gives the pointer and the wheel something to hit
    // between the entries.
    view.AddComponent<platform::Image>().SetColor({1, 1, 1, 0});
    view.AddComponent<platform::RectMask>();
    view.AddComponent<platform::FocusScope>();
    // Content gets no height of its own, so the scroll range has to come from the entries:
    // MaxOffset is 418 although this rectangle's size is zero.
    GameObject& content = kit.AddRect(view.transform, "Content", {{0, 1}, {1, 1}, {0, 1}, {}, {0, 0}});
    TallList list;
    list.area = &view.AddComponent<platform::ScrollArea>();
    list.area->content = content.GetComponent<platform::RectTransform>();
    for (int i = 0; i < 10; ++i) {
        // Entry i is centred 30 + 60 * i below the content's top and is 56 high, so it spans 60 *
        // i + 2 to 60 * i + 58: entry 4 runs from 242 to 298, entry 9 from 542 to 598. The offsets
        // the tests expect follow from these edges.
        auto& image = kit.AddImage(content.transform, "Entry " + std::to_string(i),
                                   {{0, 1}, {0, 1}, {0.5f, 0.5f}, {150, -30.0f - 60.0f * static_cast<float>(i)}, {280, 56}});
        list.entries.push_back(&image.gameObject().AddComponent<platform::Button>());
    }
    kit.Step();
    return list;
}

// Sends one scroll event at a screen point and steps the frame that handles it. Negative notches
// go down the list.
void Wheel(MediaTestKit& kit, Vector2 at, float notches) {
    kit.Push(platform::render::ScrollEvent(at, {0, notches}));
    kit.Step();
}

TEST(ScrollArea, TheWheelAndDragsMoveTheListWithinItsEnds) {
    MediaTestKit kit;
    TallList list = MakeList(kit);
    EXPECT_FLOAT_EQ(list.area->MaxOffset(), 598.0f - 180.0f) << "the last entry's bottom edge at the window's";
    // Inside the window, which covers x 100..400 and y 100..280 on screen; the x of 900 used
    // further down lies outside it.
    const Vector2 overList{250, 150};
    Wheel(kit, overList, -1);  // towards the player: further down the list
    EXPECT_FLOAT_EQ(list.area->Offset(), 60.0f);
    Wheel(kit, {900, 150}, -1);
    EXPECT_FLOAT_EQ(list.area->Offset(), 60.0f) << "the wheel away from the list moves nothing";
    // One notch is worth 60 units, the distance between entries, so three back from 60 would end
    // at -120 and twenty down at 1200: both are cut to the range 0..418.
    Wheel(kit, overList, 3);
    EXPECT_FLOAT_EQ(list.area->Offset(), 0.0f) << "stops at the top";
    Wheel(kit, overList, -20);
    EXPECT_FLOAT_EQ(list.area->Offset(), 418.0f) << "stops at the bottom";

    // A drag that starts on an entry moves the list with the pointer and clicks nothing.
    int clicks = 0;
    // At offset 418 the press at y 200 is 518 below the content's top, inside entry 8 (482..538).
    // The listener has to be on that entry for the click count to prove anything.
    list.entries[8]->onClick.AddListener([&clicks] { ++clicks; });
    kit.PointerDown({250, 200});
    kit.Step();
    // Moved in two stages before the release. The list follows the whole 100 units from the press
    // point, not just the later stage: 418 - 100 = 318.
    kit.PointerMove({250, 230});
    kit.Step();
    kit.PointerMove({250, 300});
    kit.Step();
    kit.PointerUp({250, 300});
    kit.Step();
    EXPECT_FLOAT_EQ(list.area->Offset(), 318.0f);
    EXPECT_EQ(clicks, 0);
    // Entry 0 starts 2 below the content's top and the window 100 below the screen's, so scrolled
    // by 318 its top is at -214, above the screen.
    EXPECT_FLOAT_EQ(list.entries[0]->gameObject().GetComponent<platform::RectTransform>()->ScreenRect().y, 100.0f + 2.0f - 318.0f);
}

TEST(ScrollArea, TheArrowsSelectionIsScrolledIntoView) {
    MediaTestKit kit;
    TallList list = MakeList(kit);
    kit.Push(platform::render::KeyEvent(InputEventType::KeyDown, platform::render::Key::Down));  // shows it
    kit.Step();
    EXPECT_EQ(platform::Navigation::Selected(), list.entries[0]);
    for (int i = 0; i < 4; ++i) {
        kit.Push(platform::render::KeyEvent(InputEventType::KeyDown, platform::render::Key::Down, 0));
        kit.Step();
    }
    EXPECT_EQ(platform::Navigation::Selected(), list.entries[4]);
    EXPECT_FLOAT_EQ(list.area->Offset(), 5 * 60.0f - 2.0f - 180.0f) << "entry 4's bottom edge at the window's bottom";
    // At offset 118 the window shows 118..298 of the content and entry 3 spans 182..238, so the
    // list has no reason to move.
    kit.Push(platform::render::KeyEvent(InputEventType::KeyDown, platform::render::Key::Up));
    kit.Step();
    EXPECT_FLOAT_EQ(list.area->Offset(), 5 * 60.0f - 2.0f - 180.0f) << "entry 3 is in view already";
    // Up from the first wraps round to the last, at the bottom.
    ASSERT_TRUE(platform::Navigation::Select(list.entries[0]));
    // Read with no frame stepped after Select, so the scroll has to be there at once. Entry 0's
    // own top edge, 2 below the content's top, is brought to the window's top, which is why this
    // is not 0.
    EXPECT_FLOAT_EQ(list.area->Offset(), 2.0f);
    kit.Push(platform::render::KeyEvent(InputEventType::KeyDown, platform::render::Key::Up));
    kit.Step();
    EXPECT_EQ(platform::Navigation::Selected(), list.entries[9]);
    EXPECT_FLOAT_EQ(list.area->Offset(), list.area->MaxOffset());
}

TEST(Scroller, AWheelNotchStepsOneItem) {
    MediaTestKit kit;
    platform::Canvas& canvas = kit.AddCanvas();
    GameObject& list = kit.AddRect(canvas.transform(), "Weeks", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 600}});
    list.AddComponent<platform::Image>().SetColor({1, 1, 1, 0});
    auto& scroller = list.AddComponent<platform::Scroller>();
    scroller.movementType = platform::ScrollMovement::Clamped;
    scroller.SetTotalCount(4);
    std::vector<int> rests;
    scroller.OnSelectionChanged([&rests](int index) { rests.push_back(index); });
    kit.Step();
    Wheel(kit, {640, 360}, -1);
    Wheel(kit, {640, 360}, -1);  // during the first scroll: from where it is heading
    // Thirty frames are enough for the scroll to finish. The second notch adds to the target of 1,
    // not to the place reached so far, which makes the end exactly 2.
    kit.Step(30);
    EXPECT_FLOAT_EQ(scroller.Position(), 2.0f);
    // Five back from 2 would be -3, which the clamp turns into 0.
    Wheel(kit, {640, 360}, 5);
    kit.Step(30);
    EXPECT_FLOAT_EQ(scroller.Position(), 0.0f) << "clamped at the first";
    EXPECT_EQ(rests.back(), 0);
}

TEST(Scroller, TheArrowsStepANavigableListAndLeaveItSideways) {
    MediaTestKit kit;
    platform::Canvas& canvas = kit.AddCanvas();
    GameObject& panel = kit.AddRect(canvas.transform(), "Panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}});
    panel.AddComponent<platform::FocusScope>();
    GameObject& list = kit.AddRect(panel.transform, "Weeks", {{0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {330, 0}, {600, 700}});
    list.AddComponent<platform::Image>().SetColor({1, 1, 1, 0});
    auto& scroller = list.AddComponent<platform::Scroller>();
    scroller.movementType = platform::ScrollMovement::Clamped;
    // Makes the scroller itself a stop for the arrows: the selection compared below is the
    // scroller, not one of its items.
    scroller.navigable = true;
    scroller.selectionShare = {0.8f, 0.2f};
    scroller.SetTotalCount(3);
    auto& play = kit.AddImage(panel.transform, "Play", {{1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-150, 0}, {200, 80}})
                     .gameObject()
                     .AddComponent<platform::Button>();
    kit.Step();
    const auto press = [&kit](platform::render::Key key) {
        kit.Push(platform::render::KeyEvent(InputEventType::KeyDown, key));
        kit.Step();
    };
    press(platform::render::Key::Down);  // shows the selection: the list, nearest the top-left
    ASSERT_EQ(platform::Navigation::Selected(), &scroller);
    // Three items allow two steps, 0 to 1 to 2. The other two presses must neither pass the end
    // nor hand the selection to Play.
    for (int i = 0; i < 4; ++i) {
        press(platform::render::Key::Down);
        kit.Step(20);
    }
    EXPECT_FLOAT_EQ(scroller.Position(), 2.0f) << "stepped to the last and stayed there";
    EXPECT_EQ(platform::Navigation::Selected(), &scroller);
    press(platform::render::Key::Up);
    kit.Step(20);
    EXPECT_FLOAT_EQ(scroller.Position(), 1.0f);
    press(platform::render::Key::Right);
    EXPECT_EQ(platform::Navigation::Selected(), &play);
    press(platform::render::Key::Left);
    EXPECT_EQ(platform::Navigation::Selected(), &scroller);
    EXPECT_FLOAT_EQ(scroller.Position(), 1.0f) << "coming back selects the list, not another item";
}

}  // namespace

namespace {

// A panel laid out for 720 units of height in a 400-pixel window: its last button lies below
// the bottom edge until the arrows select it.
TEST(KeepInView, TheSelectionIsRaisedIntoAShortWindowAndTheItemsRestOtherwise) {
    MediaTestKit kit({1280, 400});
    platform::Canvas& canvas = kit.AddCanvas();  // matches the width: 1280 x 400 units
    const RectPlace stretched{{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}};
    GameObject& panel = kit.AddRect(canvas.transform(), "Panel", stretched);
    panel.AddComponent<platform::FocusScope>();
    // Content is slid by the test and Items by KeepInView; separate objects keep the two movements
    // apart, so either can be checked alone.
    GameObject& content = kit.AddRect(panel.transform, "Content", stretched);
    GameObject& items = kit.AddRect(content.transform, "Items", stretched);
    auto& keep = items.AddComponent<platform::KeepInView>();
    // Buttons are 390 by 98, placed by their centre's height above the middle of the panel. The
    // window reaches 200 either way from there, so one at 0 spans -49..49 and fits.
    auto button = [&](const char* name, float y) {
        return &kit.AddImage(items.transform, name, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {390, 98}})
                    .gameObject()
                    .AddComponent<platform::Button>();
    };
    platform::Button* top = button("Top", 0);
    platform::Button* low = button("Low", -230);  // spans 181..279 below the middle: 49 past the bottom
    kit.Step();
    ASSERT_TRUE(platform::Navigation::Select(low));
    kit.Step();
    EXPECT_FLOAT_EQ(keep.Offset(), 0.0f) << "no outline shown: the panel stays as laid out";
    kit.Push(platform::render::KeyEvent(InputEventType::KeyDown, platform::render::Key::Down));  // shows it
    kit.Step(2);
    EXPECT_EQ(platform::Navigation::Selected(), low);
    EXPECT_FLOAT_EQ(keep.Offset(), 279.0f - 200.0f + 8.0f) << "its bottom edge 8 pixels above the window's";
    // The panel sliding away and back moves the items with it, not against it.
    content.GetComponent<platform::RectTransform>()->anchoredPosition.y = 500;
    kit.Step();
    // Still 87 with Content 500 higher: the parent's shift is left out of the offset, otherwise
    // the items would work against a sliding panel.
    EXPECT_FLOAT_EQ(keep.Offset(), 87.0f);
    content.GetComponent<platform::RectTransform>()->anchoredPosition.y = 0;
    kit.Push(platform::render::KeyEvent(InputEventType::KeyDown, platform::render::Key::Up));
    kit.Step(2);
    EXPECT_EQ(platform::Navigation::Selected(), top);
    EXPECT_FLOAT_EQ(keep.Offset(), 0.0f) << "the top button fits unmoved";
    EXPECT_FLOAT_EQ(items.GetComponent<platform::RectTransform>()->anchoredPosition.y, 0.0f);
}

}  // namespace
