// Menus from the keyboard: the arrows move the selection between the controls of the top-most
// focus scope, Enter submits it, Escape presses the scope's back button, the selection is drawn
// outlined, and the mouse's hover tints a button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/media/MediaTestKit.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"

namespace {

using namespace media_test;
using platform::Button;
using platform::FocusScope;
using platform::Navigation::Selected;
using platform::render::InputEventType;
using platform::render::Key;

// Anchored to the parent's bottom-left corner, so the centre is given in canvas units with y
// running up.
constexpr RectPlace At(Vector2 centre, Vector2 size = {200, 80}) { return {{0, 0}, {0, 0}, {0.5f, 0.5f}, centre, size}; }
// Turns such a point into a pointer position, where y runs down from the top: (900, 500) becomes
// (900, 220).
constexpr Vector2 Screen(Vector2 canvasPoint) { return {canvasPoint.x, 720 - canvasPoint.y}; }

// Shares its name with platform::Navigation and hides it in here, so the tests write that one out
// in full.
class Navigation : public ::testing::Test {
protected:
    void SetUp() override {
        canvas_ = &kit_.AddCanvas();
        // Fills the screen in black, which gives the pixel checks a known background. It is no
        // raycast target, so a pointer that is off the buttons is over nothing.
        kit_.AddImage(canvas_->transform(), "Backdrop", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}}, kBlack)
            .raycastTarget = false;
    }

    // A panel: a stretched object with a focus scope.
    FocusScope& AddPanel(const std::string& name) {
        // Each panel covers the whole canvas, and one added later counts as being over an earlier
        // one, which the dialog test relies on.
        GameObject& panel = kit_.AddRect(canvas_->transform(), name, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0}});
        return panel.AddComponent<FocusScope>();
    }
    Button& AddButton(Transform& parent, const std::string& name, Vector2 centre, Rgba8 colour = kWhite) {
        auto& button = kit_.AddImage(parent, name, At(centre), colour).gameObject().AddComponent<Button>();
        // The name is captured by copy, as the listener outlives the reference passed in.
        button.onClick.AddListener([this, name] { clicks_.push_back(name); });
        return button;
    }
    void Press(Key key) {
        kit_.Push(platform::render::KeyEvent(InputEventType::KeyDown, key));
        kit_.Step();
        kit_.Push(platform::render::KeyEvent(InputEventType::KeyUp, key));
        kit_.Step();
    }
    // The selection as the next frame draws it.
    std::string SelectedName() {
        // Drawing a frame first lets a pending change of selection take effect before it is read.
        kit_.Frame();
        return Selected() ? Selected()->gameObject().name : "(none)";
    }

    MediaTestKit kit_;
    platform::Canvas* canvas_ = nullptr;
    std::vector<std::string> clicks_;
};

TEST_F(Navigation, ArrowsMoveToTheNearestControlThatWayAndWrapAtTheEdges) {
    // A B
    // C D
    // E
    FocusScope& scope = AddPanel("Panel");
    Transform& panel = scope.transform();
    AddButton(panel, "A", {300, 600});
    AddButton(panel, "B", {700, 600});
    AddButton(panel, "C", {300, 400});
    AddButton(panel, "D", {700, 400});
    AddButton(panel, "E", {300, 200});
    kit_.Step();
    EXPECT_EQ(SelectedName(), "A") << "nearest the top-left corner, before any key";
    EXPECT_FALSE(platform::Navigation::OutlineShown());
    Press(Key::Down);
    EXPECT_EQ(SelectedName(), "A") << "the first arrow shows the selection without moving it";
    EXPECT_TRUE(platform::Navigation::OutlineShown());

    struct Case {
        const char* from;
        Key key;
        const char* to;
    };
    // A control lying that way comes before going round, even if it is in another row or column: E
    // goes right to D, and D goes down to E. With nothing that way the step goes round and keeps
    // to the column: B goes up to D, not to the lower E.
    const Case cases[] = {
        {"A", Key::Down, "C"}, {"C", Key::Down, "E"}, {"E", Key::Down, "A"},   // down the column, round to the top
        {"A", Key::Up, "E"},   {"B", Key::Up, "D"},   {"D", Key::Up, "B"},     // up, round to the bottom
        {"A", Key::Right, "B"}, {"B", Key::Right, "A"}, {"E", Key::Right, "D"},  // across; E has no one in its row
        {"B", Key::Left, "A"}, {"A", Key::Left, "B"}, {"D", Key::Down, "E"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(platform::Navigation::Select(kit_.engine().FindObject(c.from)->GetComponent<Button>()));
        Press(c.key);
        EXPECT_EQ(SelectedName(), c.to) << "from " << c.from << " key " << static_cast<int>(c.key);
    }
    EXPECT_TRUE(clicks_.empty()) << "moving clicks nothing";
    // The last case left the selection on E, which is therefore what Enter submits.
    Press(Key::Enter);
    EXPECT_EQ(clicks_, std::vector<std::string>{"E"});
}

TEST_F(Navigation, AScopesLinksTakeTheStepsTheLayoutWouldMiss) {
    // Corner                       (a small button over the rows' captions, left of the rows)
    //          Row 1
    //          Row 2
    // Far                          (straight under Corner, far below)
    FocusScope& scope = AddPanel("Panel");
    Transform& panel = scope.transform();
    // Corner covers x 60..240 and the rows 300..640, so going down the layout finds Far (100..200)
    // in Corner's column and passes the rows by.
    kit_.AddImage(panel, "Corner", At({150, 650}, {180, 60})).gameObject().AddComponent<Button>();
    kit_.AddImage(panel, "Row 1", At({470, 560}, {340, 30})).gameObject().AddComponent<Button>();
    kit_.AddImage(panel, "Row 2", At({470, 490}, {340, 30})).gameObject().AddComponent<Button>();
    kit_.AddImage(panel, "Far", At({150, 150}, {100, 60})).gameObject().AddComponent<Button>();
    kit_.Step();
    Press(Key::Down);  // shows the selection
    struct Case {
        const char* from;
        Key key;
        const char* to;
    };
    auto walk = [this](const Case& c) {
        ASSERT_TRUE(platform::Navigation::Select(kit_.engine().FindObject(c.from)->GetComponent<Button>()));
        Press(c.key);
        EXPECT_EQ(SelectedName(), c.to) << "from " << c.from << " key " << static_cast<int>(c.key);
    };
    walk({"Corner", Key::Down, "Far"});  // the layout alone: straight down past the rows
    // A link holds a control's name, a direction and a target's name, and applies to that
    // direction alone. Row 1 has none and Corner has none for Up, so those steps still follow the
    // layout; Row 2's target names an object that does not exist.
    scope.links = {{"Corner", platform::NavAction::Down, "Row 1"}, {"Far", platform::NavAction::Up, "Row 2"},
                   {"Row 2", platform::NavAction::Down, "Missing"}};
    for (const Case& c : {Case{"Corner", Key::Down, "Row 1"}, Case{"Far", Key::Up, "Row 2"},
                          Case{"Row 1", Key::Down, "Row 2"}, Case{"Row 2", Key::Down, "Far"},  // a link to nothing: the layout
                          Case{"Corner", Key::Up, "Far"}}) {
        walk(c);
    }
}

TEST_F(Navigation, EntriesHiddenByAListsMaskAreReachedOnlyFromInsideTheList) {
    // A masked list on the left shows its first three of six entries; a button stands on the right.
    FocusScope& scope = AddPanel("Panel");
    // The view covers y 380..620 of the canvas. Entry centres run down from 580 in steps of 80, so
    // entry 2 (380..460) is the last inside the mask, while entries 3 and 4 (300..380 and
    // 220..300) are the hidden ones level with Side (260..340).
    GameObject& view = kit_.AddRect(scope.transform(), "View", At({300, 500}, {300, 240}));
    view.AddComponent<platform::RectMask>();
    for (int i = 0; i < 6; ++i)
        AddButton(view.transform, "Entry " + std::to_string(i), {150, 200.0f - 80.0f * static_cast<float>(i)}).gameObject()
            .GetComponent<platform::RectTransform>()->SetAnchors({0, 0});
    AddButton(scope.transform(), "Side", {900, 300});
    kit_.Step();
    Press(Key::Down);  // shows the selection
    ASSERT_TRUE(platform::Navigation::Select(kit_.engine().FindObject("Side")->GetComponent<Button>()));
    Press(Key::Left);
    EXPECT_EQ(SelectedName(), "Entry 2") << "the nearest shown entry, not a hidden one level with Side";
    Press(Key::Down);
    EXPECT_EQ(SelectedName(), "Entry 3") << "inside the list the arrows step on past its mask";
    ASSERT_TRUE(platform::Navigation::Select(kit_.engine().FindObject("Side")->GetComponent<Button>()));
    Press(Key::Up);
    EXPECT_EQ(SelectedName(), "Entry 2") << "below Side only hidden entries: not round to them, up to a shown one";
}

TEST_F(Navigation, ActionsWaitWhileAHoldAnswersTrueAndThenRunInOrder) {
    FocusScope& scope = AddPanel("Panel");
    scope.backButton = "Back";
    AddButton(scope.transform(), "A", {300, 600});
    AddButton(scope.transform(), "B", {300, 400});
    AddButton(scope.transform(), "Back", {900, 600});
    bool sliding = true;
    GameObject& holder = kit_.engine().CreateObject("Holder");
    auto& component = holder.AddComponent<platform::RectTransform>();
    // The hold is tied to the component, which the last part of the test uses by destroying its
    // object.
    platform::Navigation::HoldWhile(component, [&sliding] { return sliding; });
    kit_.Step();
    Press(Key::Down);  // shows the selection, once the hold lets go
    Press(Key::Down);
    Press(Key::Escape);
    kit_.Step(10);
    // The scope's first selection is made even during the hold; the waiting Down has not moved it.
    EXPECT_EQ(SelectedName(), "A");
    EXPECT_TRUE(clicks_.empty()) << "nothing acts on a screen that is changing";
    sliding = false;
    // The kept keys now run: the first Down shows the outline, the second moves from A to B and
    // Escape presses Back.
    kit_.Step(3);
    EXPECT_EQ(SelectedName(), "B");
    EXPECT_EQ(clicks_, std::vector<std::string>{"Back"}) << "every action kept, in its order";

    // A destroyed holder holds nothing.
    sliding = true;
    // The flag is true again, so only the holder's destruction can explain why the Up that follows
    // goes through.
    kit_.engine().Destroy(holder);
    kit_.Step();
    Press(Key::Up);
    EXPECT_EQ(SelectedName(), "A");
}

TEST_F(Navigation, OnlyShownInteractableControlsOfTheTopScopeAreReached) {
    FocusScope& menu = AddPanel("Menu");
    Button& first = AddButton(menu.transform(), "First", {640, 600});
    Button& off = AddButton(menu.transform(), "Off", {640, 450});
    AddButton(menu.transform(), "Hidden", {640, 300}).gameObject().SetActive(false);
    AddButton(menu.transform(), "Last", {640, 150});
    AddButton(canvas_->transform(), "Outside", {1100, 600});  // in no scope: never selected
    off.interactable = false;
    kit_.Step();
    Press(Key::Down);  // shows the selection
    // Passes over Off, which is not interactable, and Hidden, which is not active, straight to
    // Last.
    Press(Key::Down);
    EXPECT_EQ(SelectedName(), "Last");
    Press(Key::Right);
    EXPECT_EQ(SelectedName(), "Last") << "nothing else is reachable: the selection stays";
    Press(Key::Escape);
    EXPECT_TRUE(clicks_.empty()) << "a scope without a back button ignores Back";

    // A dialog over the menu takes the keys; Back presses its back button, which closes it,
    // and the menu gets its selection back.
    FocusScope& dialog = AddPanel("Dialog");
    // This and the default selection are names, set before the buttons exist, so they have to be
    // resolved later than here.
    dialog.backButton = "Cancel";
    dialog.defaultSelection = "Confirm";
    AddButton(dialog.transform(), "Cancel", {400, 360});
    Button& confirm = AddButton(dialog.transform(), "Confirm", {880, 360});
    confirm.onClick.AddListener([&dialog] { dialog.gameObject().SetActive(false); });
    // Runs besides the recording listener that AddButton put on the same button, so a single press
    // both closes the dialog and is counted.
    dialog.transform().Find("Cancel")->gameObject().GetComponent<Button>()->onClick.AddListener(
        [&dialog] { dialog.gameObject().SetActive(false); });
    kit_.Step();
    EXPECT_EQ(SelectedName(), "Confirm");
    // First, in the menu, lies above Confirm and would be a target if the dialog did not take over
    // the keys.
    Press(Key::Up);
    EXPECT_EQ(SelectedName(), "Confirm") << "the menu's controls are not reachable under the dialog";
    Press(Key::Left);
    EXPECT_EQ(SelectedName(), "Cancel");
    Press(Key::Escape);
    EXPECT_EQ(clicks_, std::vector<std::string>{"Cancel"});
    EXPECT_FALSE(dialog.gameObject().ActiveSelf());
    // The menu's selection was moved to Last before the dialog opened and comes back as that, not
    // as its first button.
    EXPECT_EQ(SelectedName(), "Last");
    (void)first;
}

TEST_F(Navigation, APadWalksTheSameWayAndAHeldDirectionRepeats) {
    using platform::render::PadButton;
    FocusScope& scope = AddPanel("List");
    scope.backButton = "Back";
    for (int i = 0; i < 8; ++i) AddButton(scope.transform(), "Entry " + std::to_string(i), {300, 680.0f - 80.0f * static_cast<float>(i)});
    AddButton(scope.transform(), "Back", {1100, 680});
    // One frame per event, so a down followed by an up is a short press that does not repeat.
    const auto pad = [this](InputEventType type, PadButton button) {
        kit_.Push(platform::render::PadEvent(type, button));
        kit_.Step();
    };
    kit_.Step();
    pad(InputEventType::PadButtonDown, PadButton::DpadDown);  // shows the selection
    pad(InputEventType::PadButtonUp, PadButton::DpadDown);
    pad(InputEventType::PadButtonDown, PadButton::DpadDown);
    pad(InputEventType::PadButtonUp, PadButton::DpadDown);
    EXPECT_EQ(SelectedName(), "Entry 1");
    // Held for 0.78 s at 60 frames a second: a step at once, then after 0.4 s one every 0.1 s.
    pad(InputEventType::PadButtonDown, PadButton::DpadDown);
    EXPECT_EQ(SelectedName(), "Entry 2");
    // With the frame of the press itself this makes 47 frames, 47 / 60 = 0.783 s, which is past
    // the repeat at 0.7 s and short of the one at 0.8 s.
    kit_.Step(46);
    pad(InputEventType::PadButtonUp, PadButton::DpadDown);
    EXPECT_EQ(SelectedName(), "Entry 6") << "repeats at 0.4, 0.5, 0.6 and 0.7 s";
    // Half a second more, long enough for several repeats if the release had been missed.
    kit_.Step(30);
    EXPECT_EQ(SelectedName(), "Entry 6") << "let go: no more";
    pad(InputEventType::PadButtonDown, PadButton::A);
    pad(InputEventType::PadButtonUp, PadButton::A);
    pad(InputEventType::PadButtonDown, PadButton::B);
    pad(InputEventType::PadButtonUp, PadButton::B);
    EXPECT_EQ(clicks_, (std::vector<std::string>{"Entry 6", "Back"}));
}

TEST_F(Navigation, SlidersTakeLeftAndRightTogglesFlipOnConfirm) {
    FocusScope& scope = AddPanel("Options");
    auto& slider = kit_.AddImage(scope.transform(), "Volume", At({640, 500}, {400, 40})).gameObject().AddComponent<platform::Slider>();
    slider.SetValueWithoutNotify(0.5f);
    auto& toggle = kit_.AddImage(scope.transform(), "Flag", At({640, 300}, {80, 40})).gameObject().AddComponent<platform::Toggle>();
    std::vector<float> values;
    slider.onValueChanged.AddListener([&values](float v) { values.push_back(v); });
    kit_.Step();
    Press(Key::Right);  // shows the selection
    ASSERT_EQ(SelectedName(), "Volume");
    // A step is 0.05, so the values run 0.55, 0.5, 0.45. The Right before this one only showed the
    // selection, which is why four presses give three values.
    Press(Key::Right);
    Press(Key::Left);
    Press(Key::Left);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_FLOAT_EQ(values[0], 0.55f);
    EXPECT_FLOAT_EQ(values[2], 0.45f);
    // The slider leaves Down alone, so it moves the selection on.
    Press(Key::Down);
    EXPECT_EQ(SelectedName(), "Flag");
    Press(Key::Enter);
    EXPECT_TRUE(toggle.IsOn());
    Press(Key::Enter);
    EXPECT_FALSE(toggle.IsOn());
}

TEST_F(Navigation, TheSelectionIsOutlinedUntilThePointerTakesOverAndTheMouseTintsWhatItHovers) {
    FocusScope& scope = AddPanel("Panel");
    AddButton(scope.transform(), "A", {300, 500}, kBlue);
    AddButton(scope.transform(), "B", {900, 500});
    kit_.Step();
    // Just outside A's left edge (A spans x 200..400, y 180..260 on screen).
    const auto outlined = [](Rgba8 p) { return p.b > 200 && p.g > 200 && p.r < 140; };
    // Three pixel columns against A's left edge at x 200. The colour test wants strong blue and
    // green with weak red, so the white button fails on red and the black backdrop on blue.
    const platform::render::RectI leftEdge{197, 200, 3, 40};
    EXPECT_EQ(CountPixels(kit_.Frame(), leftEdge, outlined), 0) << "no outline before a key";
    Press(Key::Down);
    DecodedImage frame = kit_.Frame();
    EXPECT_EQ(CountPixels(frame, {197, 200, 3, 40}, outlined), 3 * 40) << Describe(frame.At(197, 220));
    // A's top edge is at y 180, so this strip is the three rows directly above it. Every pixel has
    // to match, which rules out a gap in the bar.
    EXPECT_EQ(CountPixels(frame, {200, 177, 200, 3}, outlined), 3 * 200) << "the top bar";
    EXPECT_EQ(CountPixels(frame, {797, 200, 3, 40}, outlined), 0) << "B is not selected";

    // The mouse over B tints it; a press on B selects it and hides the outline.
    const Vector2 onB = Screen({900, 500});
    EXPECT_TRUE(PixelNear(kit_.Frame(), 900, 220, kWhite));
    kit_.PointerMove(onB);
    kit_.Step();
    EXPECT_EQ(platform::UiSystem::Hovered(), kit_.engine().FindObject("B")->GetComponent<Button>());
    frame = kit_.Frame();
    EXPECT_TRUE(PixelNear(frame, 900, 220, {255, 230, 158, 255}, 3)) << Describe(frame.At(900, 220));
    kit_.Tap(onB);
    EXPECT_EQ(SelectedName(), "B");
    EXPECT_FALSE(platform::Navigation::OutlineShown());
    // B is selected, yet without its outline, since the selection came from the pointer.
    EXPECT_EQ(CountPixels(kit_.Frame(), {797, 200, 3, 40}, outlined), 0);
    EXPECT_EQ(clicks_, std::vector<std::string>{"B"});
    // Moving off it ends the hover; fingers never hover.
    kit_.PointerMove(Screen({640, 100}));
    kit_.Step();
    // The pointer is now at (640, 620) on screen, below both buttons.
    EXPECT_EQ(platform::UiSystem::Hovered(), nullptr);
    // The second argument makes this another pointer, a finger, at the place where the mouse did
    // cause a hover.
    kit_.PointerMove(onB, 1);
    kit_.Step();
    EXPECT_EQ(platform::UiSystem::Hovered(), nullptr);
}

}  // namespace
