// The pointer through the media backend's input phase: clicks, presses and releases, drags,
// sliders, toggles, canvas groups, which target is on top, and several fingers at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/media/MediaTestKit.h"
#include "platform/ui/Input.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace {

using namespace media_test;
using platform::Button;
using platform::PointerEventData;
using platform::PointerEvents;
using platform::Slider;
using platform::Toggle;

// Both anchors sit on the parent's bottom-left corner, so the size given is the full size and the
// centre counts from that corner. At({640, 360}) covers x 540..740 and y 310..410 when the parent
// is the canvas.
constexpr RectPlace At(Vector2 centre, Vector2 size = {200, 100}) {
    // Centred on a point given in canvas units from the canvas's bottom-left.
    return {{0, 0}, {0, 0}, {0.5f, 0.5f}, centre, size};
}

// Screen pixels of a canvas point at the reference size (y flips).
constexpr Vector2 Screen(Vector2 canvasPoint) { return {canvasPoint.x, 720 - canvasPoint.y}; }

// A button and its click count. The pointer does not own the button, so it dangles once the
// button's object is destroyed; the count lives here and can still be read.
struct ButtonProbe {
    Button* button = nullptr;
    int clicks = 0;
};

// Returns the probe by value and leaves the click listener out, because the listener needs the
// probe's final address. Callers store the result in a variable first and then call CountClicks on
// it.
ButtonProbe AddButton(MediaTestKit& kit, Transform& parent, const char* name, RectPlace place, Rgba8 colour = kWhite) {
    ButtonProbe probe;
    auto& image = kit.AddImage(parent, name, place, colour);
    probe.button = &image.gameObject().AddComponent<Button>();
    return probe;
}

// The listener keeps a reference to the probe, so the probe must stay where it is while clicks can
// still arrive. A copy made afterwards would keep its old count.
void CountClicks(ButtonProbe& probe) {
    probe.button->onClick.AddListener([&probe] { ++probe.clicks; });
}

// Writes every pointer callback of a PointerEvents as "name@x,y".
std::vector<std::string>& Record(PointerEvents& events, std::vector<std::string>& log, const std::string& who = "") {
    // The prefix is captured by value because the default argument is a temporary that is gone
    // when Record returns. The log is captured by reference and has to outlive the pointer events.
    auto add = [&log, who](const char* what) {
        return [&log, who, what](const PointerEventData& e) {
            // The casts cut off fractions, so 620.9 would be logged as 620. The tests that compare
            // logs use whole pixels.
            log.push_back(who + what + "@" + std::to_string(static_cast<int>(e.position.x)) + "," +
                          std::to_string(static_cast<int>(e.position.y)));
        };
    };
    events.onDown.AddListener(add("down"));
    events.onUp.AddListener(add("up"));
    events.onClick.AddListener(add("click"));
    events.onBeginDrag.AddListener(add("begin"));
    events.onDrag.AddListener(add("drag"));
    events.onEndDrag.AddListener(add("end"));
    return log;
}

TEST(PointerInput, ButtonClicksOnlyOnAPressAndReleaseOverIt) {
    struct Case {
        const char* name;
        // Must hold at least one point, since both front() and back() are read. With a single
        // point the release follows the press without a move.
        std::vector<Vector2> path;  // press at the first point, move through the rest, release at the last
        int clicks;
    };
    // The button spans 540..740 by 310..410 on screen.
    const Case cases[] = {
        {"tap", {{640, 360}}, 1},
        {"released outside", {{640, 360}, {900, 360}}, 0},
        {"pressed outside", {{900, 360}, {640, 360}}, 0},
        {"out and back in", {{640, 360}, {900, 360}, {650, 370}}, 1},
        {"a finger that wobbles a little", {{640, 360}, {648, 364}, {645, 358}}, 1},
        {"pressed at the very edge", {{540, 310}}, 1},
        {"just outside the edge", {{539, 360}}, 0},
    };
    // A new kit per case keeps a press or a click count from leaking into the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediaTestKit kit;
        platform::Canvas& canvas = kit.AddCanvas();
        ButtonProbe probe = AddButton(kit, canvas.transform(), "Play", At({640, 360}));
        CountClicks(probe);
        kit.PointerDown(c.path.front());
        kit.Step();
        // A press that lands makes the button pressed even if no click follows: "released outside"
        // expects 0 clicks but starts at x 640, so it must be pressed here. "pressed outside"
        // starts at 900 and must not be.
        EXPECT_EQ(probe.button->IsPressed(), c.clicks == 1 || c.path.front().x == 640);
        // Starts at 1 because point 0 was the press. "Out and back in" travels 260 px away and
        // still clicks: with no drag listener on the button or around it, distance alone does not
        // cancel the press.
        for (std::size_t i = 1; i < c.path.size(); ++i) {
            kit.PointerMove(c.path[i]);
            kit.Step();
        }
        // Releases at the point of the last move, so whether a click follows depends on where the
        // path ended.
        kit.PointerUp(c.path.back());
        kit.Step();
        EXPECT_EQ(probe.clicks, c.clicks);
        EXPECT_FALSE(probe.button->IsPressed()) << "the release reaches the pressed button wherever it happens";
    }
}

TEST(PointerInput, PressReleaseAndDragReachThePressedTarget) {
    MediaTestKit kit;
    platform::Canvas& canvas = kit.AddCanvas();
    // The pad covers 540..740 by 310..410 on screen, so the press at (600, 350) is on it and the
    // release at (910, 90) is not.
    auto& pad = kit.AddImage(canvas.transform(), "Pad", At({640, 360})).gameObject().AddComponent<PointerEvents>();
    std::vector<std::string> log;
    Record(pad, log);

    kit.PointerDown({600, 350});
    kit.Step();
    kit.PointerMove({603, 350});  // under the drag threshold
    kit.Step();
    // 20 px from the press is past the threshold, where 3 px was not. This one move yields both
    // "begin" and "drag", and both carry the move's own position, not that of the press. The
    // second move in the same Step is still reported separately.
    kit.PointerMove({620, 350});
    kit.PointerMove({900, 100});  // off the pad: the drag goes on
    kit.Step();
    // The release sends "up" before "end" and adds no "drag" for its own position. No click
    // follows, because the press had turned into a drag.
    kit.PointerUp({910, 90});
    kit.Step();
    const std::vector<std::string> expected{"down@600,350", "begin@620,350", "drag@620,350", "drag@900,100",
                                            "up@910,90",    "end@910,90"};
    EXPECT_EQ(log, expected);

    // A press and release without a drag is a click, after the release.
    log.clear();
    kit.Tap({700, 380});
    EXPECT_EQ(log, (std::vector<std::string>{"down@700,380", "up@700,380", "click@700,380"}));
}

TEST(PointerInput, DraggingAnImageMovesItWithThePointer) {
    MediaTestKit kit({1920, 1080});
    platform::Canvas& canvas = kit.AddCanvas();
    platform::Image& image = kit.AddImage(canvas.transform(), "Sticker", At({200, 200}, {100, 100}), kGreen);
    auto& drag = image.gameObject().AddComponent<PointerEvents>();
    platform::RectTransform* rect = image.Rect();
    Vector2 grab{};
    // Remembers the distance from pointer to pivot in screen pixels, so that the first drag does
    // not make the image jump its pivot to the pointer. Pressing at (320, 790) with the pivot at
    // (300, 780) gives (-20, -10).
    drag.onDown.AddListener([&](const PointerEventData& e) { grab = rect->ScreenPivot() - e.position; });
    drag.onDrag.AddListener([&](const PointerEventData& e) { rect->SetScreenPosition(e.position + grab); });

    // The sticker's centre is at (300, 780) on a 1920x1080 screen; grab it off centre.
    kit.PointerDown({320, 790});
    kit.Step();
    for (Vector2 p : {Vector2{400, 700}, Vector2{800, 500}, Vector2{1020, 410}}) {
        kit.PointerMove(p);
        kit.Step();
    }
    kit.PointerUp({1020, 410});
    kit.Step();
    const Vector2 pivot = rect->ScreenPivot();
    // The last move to (1020, 410) plus the grab offset (-20, -10) gives (1000, 400).
    EXPECT_NEAR(pivot.x, 1000, 0.01);
    EXPECT_NEAR(pivot.y, 400, 0.01);
    const DecodedImage frame = kit.Frame();
    EXPECT_TRUE(PixelNear(frame, 1000, 400, kGreen));
    // The old place is black again, so the image was moved and did not leave a copy behind.
    EXPECT_TRUE(PixelNear(frame, 300, 780, kBlack));
}

TEST(PointerInput, SliderFollowsThePressAndTheDrag) {
    MediaTestKit kit;
    platform::Canvas& canvas = kit.AddCanvas();
    // 400 px wide: 440..840 on screen.
    auto& track = kit.AddImage(canvas.transform(), "Volume", At({640, 360}, {400, 40}), {60, 60, 60, 255});
    // The fill starts with no width: both anchors are on the track's left edge and the size is
    // zero. Its later width comes from the slider.
    auto& fill = kit.AddImage(track.transform(), "Fill", {{0, 0}, {0, 1}, {0, 0.5f}, {}, {0, 0}}, kGreen);
    auto& slider = track.gameObject().AddComponent<Slider>();
    slider.fillRect = fill.Rect();
    std::vector<float> changes;
    slider.onValueChanged.AddListener([&](float v) { changes.push_back(v); });

    kit.PointerDown({540, 360});
    kit.Step();
    // The value is the pointer's share of the track's width: (540 - 440) / 400 = 0.25.
    EXPECT_NEAR(slider.Value(), 0.25f, 1e-5f);
    kit.PointerMove({740, 300});  // off the track vertically: the drag still counts
    kit.Step();
    EXPECT_NEAR(slider.Value(), 0.75f, 1e-5f);
    // Three quarters of the 400 px track, so the fill ends at x 740 and the pixel sampled at 730
    // is just inside it.
    EXPECT_NEAR(fill.Rect()->ScreenRect().w, 300, 0.01f);
    EXPECT_TRUE(PixelNear(kit.Frame(), 730, 360, kGreen));
    kit.PointerMove({1200, 360});
    kit.Step();
    kit.PointerMove({1250, 360});  // still past the end: no change to report
    kit.Step();
    kit.PointerUp({1250, 360});
    kit.Step();
    // Compared exactly, because a pointer past the end is clamped to the maximum and leaves no
    // rounding error.
    EXPECT_EQ(slider.Value(), 1.0f);
    // Three changes for the press, the move to 740 and the move to 1200. This is an ASSERT because
    // the lines below index into the vector.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_NEAR(changes[0], 0.25f, 1e-5f);
    EXPECT_NEAR(changes[1], 0.75f, 1e-5f);
    EXPECT_EQ(changes[2], 1.0f);

    slider.SetValueWithoutNotify(0.1f);
    EXPECT_NEAR(slider.Value(), 0.1f, 1e-6f);
    EXPECT_EQ(changes.size(), 3u);

    // Whole numbers round to the nearest step.
    slider.minValue = 0;
    slider.maxValue = 10;
    slider.wholeNumbers = true;
    // (561 - 440) / 400 is 0.3025, which is 3.025 on the new range of 0 to 10 and becomes 3.
    kit.Tap({561, 360});  // 30.25 % of the way
    EXPECT_EQ(slider.Value(), 3.0f);
}

TEST(PointerInput, CanvasGroupsGateTheirSubtree) {
    struct Case {
        const char* name;
        bool interactable;
        bool blocksRaycasts;
        float alpha;
        // Clicks expected from one tap where the two buttons overlap completely. Both can be 0: a
        // group that is not interactable still stops the press from reaching the lower button.
        int upperClicks, lowerClicks;
    };
    const Case cases[] = {
        {"open group", true, true, 1, 1, 0},
        {"not interactable: the press is swallowed", false, true, 1, 0, 0},
        {"not blocking: the press goes through", true, false, 1, 0, 1},
        {"invisible but still there", true, true, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediaTestKit kit;
        platform::Canvas& canvas = kit.AddCanvas();
        ButtonProbe lower = AddButton(kit, canvas.transform(), "Lower", At({640, 360}));
        // Stretched over the whole canvas and added after Lower, so its contents lie on top. It
        // has no image of its own.
        GameObject& group = kit.AddRect(canvas.transform(), "Dialog", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}});
        auto& canvasGroup = group.AddComponent<platform::CanvasGroup>();
        canvasGroup.interactable = c.interactable;
        canvasGroup.blocksRaycasts = c.blocksRaycasts;
        canvasGroup.alpha = c.alpha;
        GameObject& panel = kit.AddRect(group.transform, "Panel", At({640, 360}, {300, 200}));
        // Ends up on exactly the same 540..740 by 310..410 as Lower, so the group's settings alone
        // decide which button gets the tap.
        ButtonProbe upper = AddButton(kit, panel.transform, "Upper", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 100}});
        CountClicks(lower);
        CountClicks(upper);
        kit.Tap(Screen({640, 360}));
        EXPECT_EQ(upper.clicks, c.upperClicks);
        EXPECT_EQ(lower.clicks, c.lowerClicks);
        // Follows the interactable flag and nothing else: the group that does not block raycasts
        // still reports its button as interactable although the tap passes it by.
        EXPECT_EQ(upper.button->IsInteractable(), c.interactable);

        // Opening the group again makes the button work at once.
        canvasGroup.interactable = true;
        canvasGroup.blocksRaycasts = true;
        kit.Tap(Screen({640, 360}));
        // Counted on top of the first tap. Alpha is left as it was, so in the invisible case the
        // button is clicked a second time at alpha 0.
        EXPECT_EQ(upper.clicks, c.upperClicks + 1);
    }
}

TEST(PointerInput, TheTopmostTargetTakesThePress) {
    MediaTestKit kit;
    // Front is created first but has the higher sorting order, 10 against 0, so creation order
    // cannot be what puts it on top.
    platform::Canvas& front = kit.AddCanvas("Front", 0, 10);
    platform::Canvas& back = kit.AddCanvas("Back", 0, 0);
    ButtonProbe first = AddButton(kit, back.transform(), "First", At({500, 500}));
    // First covers x 400..600 and Second 500..700. In the shared strip the later sibling wins,
    // which is why the tap at x 550 belongs to Second.
    ButtonProbe second = AddButton(kit, back.transform(), "Second", At({600, 500}));   // overlaps First
    ButtonProbe covered = AddButton(kit, back.transform(), "Covered", At({1000, 500}));
    ButtonProbe underLabel = AddButton(kit, back.transform(), "UnderLabel", At({1000, 200}));
    ButtonProbe underGhost = AddButton(kit, back.transform(), "UnderGhost", At({300, 200}));
    // Covers x 330..430, so the tap at (410, 500) lies on both this button and First, and the
    // higher canvas takes it.
    ButtonProbe frontButton = AddButton(kit, front.transform(), "FrontButton", At({380, 520}, {100, 100}));
    // A plain picture on a higher canvas covers a button; a label and a non-target picture do not.
    kit.AddImage(front.transform(), "Cover", At({1000, 500}), kRed);
    kit.AddRect(front.transform(), "Label", At({1000, 200})).AddComponent<platform::Text>().text = "Hello";
    kit.AddImage(front.transform(), "Ghost", At({300, 200}), kRed).raycastTarget = false;
    // The listeners are attached once the probes sit in their named variables, and through
    // pointers, so no probe is copied.
    for (ButtonProbe* probe : {&first, &second, &covered, &underLabel, &underGhost, &frontButton}) CountClicks(*probe);

    struct Tap {
        Vector2 at;  // canvas units
        // Null means that no button may be clicked, as under the cover picture.
        ButtonProbe* expected;
    };
    const Tap taps[] = {
        {{450, 500}, &first}, {{550, 500}, &second}, {{650, 500}, &second}, {{1000, 500}, nullptr},
        {{1000, 200}, &underLabel}, {{300, 200}, &underGhost}, {{410, 500}, &frontButton},
    };
    for (const Tap& tap : taps) {
        SCOPED_TRACE(tap.at.x);
        // One kit serves the whole list of taps, so the counts keep growing; Second, for example,
        // is tapped twice. Comparing with this snapshot isolates a single tap.
        std::vector<int> before;
        for (ButtonProbe* probe : {&first, &second, &covered, &underLabel, &underGhost, &frontButton})
            before.push_back(probe->clicks);
        kit.Tap(Screen(tap.at));
        int i = 0;
        for (ButtonProbe* probe : {&first, &second, &covered, &underLabel, &underGhost, &frontButton}) {
            // Checks the other buttons too, so a stray click fails as well as a missing one. The
            // index relies on both loops listing the probes in the same order.
            EXPECT_EQ(probe->clicks - before[i++], probe == tap.expected ? 1 : 0) << probe->button->gameObject().name;
        }
    }
}

TEST(PointerInput, TogglesNotifyOnlyWhenAskedTo) {
    MediaTestKit kit;
    platform::Canvas& canvas = kit.AddCanvas();
    auto& box = kit.AddImage(canvas.transform(), "Downscroll", At({640, 360}, {60, 60}), {80, 80, 80, 255});
    auto& check = kit.AddImage(box.transform(), "Check", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {40, 40}}, kGreen);
    auto& toggle = box.gameObject().AddComponent<Toggle>();
    // The check mark is shown while the toggle is on and deactivated while it is off.
    toggle.graphic = &check;
    std::vector<bool> changes;
    toggle.onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
    kit.Step();
    EXPECT_FALSE(check.gameObject().ActiveSelf());

    toggle.SetIsOnWithoutNotify(true);
    kit.Step();
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_TRUE(check.gameObject().ActiveSelf());
    EXPECT_TRUE(PixelNear(kit.Frame(), 640, 360, kGreen));
    EXPECT_TRUE(changes.empty());

    // The visible check mark covers the centre, so the tap lands on this child image and still has
    // to reach the toggle on its parent.
    kit.Tap(Screen({640, 360}));
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_TRUE(PixelNear(kit.Frame(), 640, 360, {80, 80, 80, 255}));
    toggle.SetIsOn(true);
    toggle.SetIsOn(true);  // no change, no call
    // The tap gave false and the first SetIsOn gave true. The silent set and the repeated one left
    // nothing.
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

TEST(PointerInput, TwoFingersPressTwoButtonsAtOnce) {
    MediaTestKit kit;
    platform::Canvas& canvas = kit.AddCanvas();
    auto& left = kit.AddImage(canvas.transform(), "Left", At({300, 200})).gameObject().AddComponent<PointerEvents>();
    auto& right = kit.AddImage(canvas.transform(), "Right", At({900, 200})).gameObject().AddComponent<PointerEvents>();
    std::vector<std::string> log;
    Record(left, log, "L:");
    Record(right, log, "R:");

    // The last argument is the finger's id. Both presses go into the same Step and are logged in
    // the order they were sent.
    kit.PointerDown(Screen({300, 200}), 1);
    kit.PointerDown(Screen({900, 200}), 2);
    kit.Step();
    EXPECT_TRUE(platform::Input::PointerHeld(1));
    EXPECT_TRUE(platform::Input::PointerHeld(2));
    // Lifts the second finger first: its release and click must reach the right pad while the
    // first finger goes on holding the left one.
    kit.PointerUp(Screen({900, 200}), 2);
    kit.Step();
    EXPECT_TRUE(platform::Input::PointerHeld(1));
    EXPECT_FALSE(platform::Input::PointerHeld(2));
    kit.PointerUp(Screen({300, 200}), 1);
    kit.Step();
    const std::vector<std::string> expected{"L:down@300,520", "R:down@900,520", "R:up@900,520",
                                            "R:click@900,520", "L:up@300,520", "L:click@300,520"};
    EXPECT_EQ(log, expected);
}

TEST(PointerInput, ADragOverAButtonGoesToTheListAroundIt) {
    // A list that scrolls by dragging holds buttons: a drag that starts on a button moves the
    // list and takes the button's press back; a tap still clicks the button.
    MediaTestKit kit;
    platform::Canvas& canvas = kit.AddCanvas();
    // Spans 60..660 vertically on screen, while the item in its middle spans only 320..400.
    auto& list = kit.AddImage(canvas.transform(), "List", At({640, 360}, {400, 600})).gameObject().AddComponent<PointerEvents>();
    std::vector<std::string> log;
    Record(list, log);
    ButtonProbe item = AddButton(kit, list.transform(), "Item", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 80}});
    CountClicks(item);

    kit.Tap({640, 360});
    EXPECT_EQ(item.clicks, 1);
    // The list hears nothing of a press that the button took, not even the click.
    EXPECT_TRUE(log.empty());

    kit.PointerDown({640, 360});
    kit.Step();
    EXPECT_TRUE(item.button->IsPressed());
    // 30 px is past the drag threshold, yet y 330 is still on the item. So it is the start of the
    // drag that takes the press back, not the pointer leaving the button.
    kit.PointerMove({640, 330});
    kit.Step();
    EXPECT_FALSE(item.button->IsPressed());
    kit.PointerMove({640, 300});
    kit.Step();
    kit.PointerUp({640, 300});
    kit.Step();
    EXPECT_EQ(item.clicks, 1);
    // No "down" or "up" here: the list joins when the drag begins and gets just the drag's own
    // callbacks.
    EXPECT_EQ(log, (std::vector<std::string>{"begin@640,330", "drag@640,330", "drag@640,300", "end@640,300"}));
}

TEST(PointerInput, ATargetDestroyedWhilePressedGetsNothingMore) {
    MediaTestKit kit;
    platform::Canvas& canvas = kit.AddCanvas();
    ButtonProbe probe = AddButton(kit, canvas.transform(), "Gone", At({640, 360}));
    CountClicks(probe);
    kit.PointerDown({640, 360});
    kit.Step();
    // From here on probe.button must not be used; the checks below read the count alone.
    kit.engine().Destroy(probe.button->gameObject());
    kit.Step();
    kit.PointerMove({700, 360});
    // Still inside the old 540..740 range, so the click is missing because the target is gone and
    // not because the release missed it.
    kit.PointerUp({700, 360});
    kit.Step();
    EXPECT_EQ(probe.clicks, 0);
    EXPECT_EQ(kit.game().LogText().find("Error"), std::string::npos) << kit.game().LogText();
}

TEST(KeyInput, DownUpAndHeldPerFrame) {
    using platform::Input;
    using platform::render::InputEventType;
    using platform::render::Key;
    using platform::render::KeyEvent;
    MediaTestKit kit;
    // One row is one Step: the events sent before it and what D must report after it. The rows
    // share a kit, so held keys carry over and the order of rows matters.
    struct Frame {
        std::vector<platform::render::InputEvent> events;
        bool down, up, held;
    };
    // A key-down marked as a repeat must not count as a new press, though the key stays held.
    auto repeat = KeyEvent(InputEventType::KeyDown, Key::D);
    repeat.repeat = true;
    const Frame frames[] = {
        {{}, false, false, false},
        {{KeyEvent(InputEventType::KeyDown, Key::D)}, true, false, true},
        {{}, false, false, true},
        {{repeat, repeat}, false, false, true},
        {{KeyEvent(InputEventType::KeyUp, Key::D)}, false, true, false},
        {{}, false, false, false},
        // A quick tap inside one frame still counts as a press and a release.
        {{KeyEvent(InputEventType::KeyDown, Key::D), KeyEvent(InputEventType::KeyUp, Key::D)}, true, true, false},
        // Another key leaves it alone.
        {{KeyEvent(InputEventType::KeyDown, Key::Left)}, false, false, false},
    };
    int index = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE(index++);
        // The events of a row go in together before its single Step. That is how a press and a
        // release inside one frame can both be reported while the key ends up not held.
        for (const auto& event : f.events) kit.Push(event);
        kit.Step();
        EXPECT_EQ(Input::GetKeyDown(Key::D), f.down);
        EXPECT_EQ(Input::GetKeyUp(Key::D), f.up);
        EXPECT_EQ(Input::GetKey(Key::D), f.held);
    }
    // Left went down in the last row and had no release, so it is still held.
    EXPECT_TRUE(Input::GetKey(Key::Left));
    EXPECT_FALSE(Input::GetKey(Key::Right));
}

}  // namespace
