// The on-screen button layout editor: drags through the real pointer path of the headless
// backend, the size slider, save, leave without saving, and reset.
#include <gtest/gtest.h>

#include <variant>

#include "menu/ButtonLayout.h"
#include "menu/MenuFixture.h"
#include "menu/OptionsV2.h"
#include "menu/SetUpArrow.h"
#include "platform/Prefs.h"
#include "platform/render/InputEvent.h"

namespace {

using menu::OptionsData;
using menu::OptionsV2;
using menu_test::MenuFixture;
using platform::Vector2;

class LayoutEditor : public MenuFixture {
protected:
    void OpenEditor() {
        ASSERT_TRUE(Press("Options"));
        Rest();
        ASSERT_TRUE(Press("Arrow Setting"));
        Rest();
    }
    void Rest() { ASSERT_TRUE(game_.RunUntil([this] { return !Menu()->PanelsMoving(); }, 300)); }
    Vector2 At(const std::string& name) { return Find<platform::RectTransform>(name).anchoredPosition; }
    Vector2 SizeOf(const std::string& name) { return Find<platform::RectTransform>(name).sizeDelta; }
    void Pointer(platform::render::InputEventType type, Vector2 position) {
        media_->PushEvent(platform::render::PointerEvent(type, 0, position));
        Step();
    }
    // A drag from the middle of a button to a point on screen (pixels, top-left origin).
    void Drag(const std::string& name, Vector2 to) {
        const Vector2 from = Find<platform::RectTransform>(name).ScreenPivot();
        Pointer(platform::render::InputEventType::PointerDown, from);
        Pointer(platform::render::InputEventType::PointerMove, {(from.x + to.x) / 2, (from.y + to.y) / 2});
        Pointer(platform::render::InputEventType::PointerMove, to);
        Pointer(platform::render::InputEventType::PointerUp, to);
    }
};

TEST_F(LayoutEditor, FirstOpeningShowsTheDefaultLayout) {
    OpenMenu();
    OpenEditor();
    EXPECT_EQ(At("Editor Left"), (Vector2{168, 406}));
    EXPECT_EQ(At("Editor Down"), (Vector2{325, 243}));
    EXPECT_EQ(At("Editor Up"), (Vector2{325, 566}));
    EXPECT_EQ(At("Editor Right"), (Vector2{484, 406}));
    EXPECT_EQ(SizeOf("Editor Up"), (Vector2{175, 175}));
    EXPECT_FLOAT_EQ(Find<platform::Slider>("Button Size").Value(), 175);
}

TEST_F(LayoutEditor, DragAndResizeThenSaveWritesTheLayoutWithZeroDepth) {
    OptionsData stored;
    stored.Left = {168, 406, 9};  // only the editor resets the depth
    platform::Prefs::Shared().SetString("optionsdata", stored.ToJson());
    OpenMenu();
    OpenEditor();
    // The screen is the canvas here (1280 x 720 at scale 1): a point on screen is a canvas point
    // with y flipped.
    Drag("Editor Left", {700, 300});
    EXPECT_EQ(At("Editor Left"), (Vector2{700, 420}));
    Find<platform::Slider>("Button Size").SetValue(220);
    for (const char* name : {"Editor Left", "Editor Down", "Editor Up", "Editor Right"})
        EXPECT_EQ(SizeOf(name), (Vector2{220, 220})) << name;
    ASSERT_TRUE(Press("Save Layout"));
    EXPECT_EQ(OptionsV2::LeftPos, (platform::Vector3{700, 420, 0}));
    EXPECT_EQ(OptionsV2::DownPos, (platform::Vector3{325, 243, 0}));
    EXPECT_FLOAT_EQ(OptionsV2::ButtonSize, 220);
    const OptionsData saved = OptionsData::FromJson(platform::Prefs::Shared().GetString("optionsdata")).Value().data;
    EXPECT_EQ(saved.Left, (platform::Vector3{700, 420, 0}));
    EXPECT_FLOAT_EQ(saved.buttonSize, 220);
    Rest();
    EXPECT_TRUE(Menu()->mainMenu.Menu->ActiveSelf()) << "save leaves for the main menu";
}

TEST_F(LayoutEditor, LeavingWithoutSavingDiscardsAndButtonsStayOnScreen) {
    OpenMenu();
    OpenEditor();
    Drag("Editor Up", {640, 360});
    ASSERT_TRUE(Press("Arrow Setting Back"));
    Rest();
    OpenEditor();
    EXPECT_EQ(At("Editor Up"), (Vector2{325, 566})) << "the saved place again";

    // Dragged past the corner of the screen, the button stays whole inside it.
    Drag("Editor Right", {1275, 715});
    EXPECT_EQ(At("Editor Right"), (Vector2{1280 - 87.5f, 87.5f}));
    ASSERT_TRUE(Press("Reset Layout"));
    EXPECT_EQ(At("Editor Right"), (Vector2{484, 406}));
    ASSERT_TRUE(Press("Save Layout"));
    EXPECT_EQ(OptionsV2::RightPos, (platform::Vector3{484, 406, 0}));
}

TEST_F(LayoutEditor, TheStoredSizeIsAppliedEvenWhenTheSliderHoldsIt) {
    OpenMenu();
    OpenEditor();
    // Buttons of another size while the slider already holds the stored one.
    Find<platform::RectTransform>("Editor Down").sizeDelta = {120, 120};
    ASSERT_TRUE(Press("Arrow Setting Back"));
    Rest();
    OpenEditor();
    EXPECT_EQ(SizeOf("Editor Down"), (Vector2{175, 175}));
}

// The editor's own controls and the song's pause button sit along the top: a button dropped on
// one is moved the shortest way clear of all of them, and saved there.
TEST_F(LayoutEditor, AButtonDroppedOnTheEditorsControlsOrThePauseButtonIsMovedClear) {
    OpenMenu();
    OpenEditor();
    const float half = 87.5f;
    struct Case {
        const char* control;  // dropped on its middle
        Vector2 kept;
    };
    // Save and Reset span y 635 to 705, Back 640 to 700, the slider 656 to 684: each drop ends
    // just below the control, x as dropped.
    const Case cases[] = {
        {"Save Layout", {1170, 635 - half}},  // over the pause button's place too
        {"Reset Layout", {980, 635 - half}},
        {"Arrow Setting Back", {95, 640 - half}},
        {"Button Size", {640, 656 - half}},
    };
    for (const Case& c : cases) {
        Drag("Editor Up", Find<platform::RectTransform>(c.control).ScreenPivot());
        EXPECT_EQ(At("Editor Up"), c.kept) << c.control;
    }
    Drag("Editor Up", Find<platform::RectTransform>("Save Layout").ScreenPivot());
    ASSERT_TRUE(Press("Save Layout"));
    EXPECT_EQ(OptionsV2::UpPos, (platform::Vector3{1170, 635 - half, 0}));
}

// The slider spans the setting's range: a stored size at either end survives opening and saving.
TEST_F(LayoutEditor, OpeningAndSavingKeepsAStoredSizeAnywhereInItsRange) {
    for (float size : {50.0f, 60.0f, 380.0f, 400.0f}) {
        SCOPED_TRACE(size);
        OptionsData stored;
        stored.buttonSize = size;
        platform::Prefs::Shared().SetString("optionsdata", stored.ToJson());
        OpenMenu();
        OpenEditor();
        EXPECT_FLOAT_EQ(Find<platform::Slider>("Button Size").Value(), size);
        EXPECT_EQ(SizeOf("Editor Left"), (Vector2{size, size}));
        ASSERT_TRUE(Press("Save Layout"));
        Rest();
        EXPECT_FLOAT_EQ(OptionsV2::ButtonSize, size);
    }
}

TEST(ButtonLayout, KeepsAButtonClearOfTheGivenAreas) {
    const Vector2 canvas{1280, 720};
    const menu::LayoutArea pause = menu::PauseButtonArea(canvas);
    EXPECT_EQ(pause.min, (Vector2{1180, 635}));
    EXPECT_EQ(pause.max, (Vector2{1260, 705}));
    const menu::LayoutArea left{{20, 640}, {170, 700}};
    const menu::LayoutArea areas[] = {pause, left};
    const struct {
        const char* name;
        Vector2 position;
        float size;
        Vector2 kept;
    } cases[] = {
        {"clear already", {640, 360}, 175, {640, 360}},
        {"on the pause button: below it", {1220, 670}, 100, {1220, 585}},
        {"beside it, overlapping its left: to its left", {1150, 700}, 100, {1130, 670}},
        {"top left, on the other area: below it", {100, 700}, 100, {100, 590}},
        {"off screen and on the area: inside, then clear", {1300, 800}, 100, {1230, 585}},
        {"larger than the canvas: only kept inside", {1220, 670}, 2000, {640, 360}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(menu::KeepButtonClear(c.position, c.size, canvas, areas), c.kept) << c.name;
    }
}

TEST(ButtonLayout, KeepsAButtonWholeInsideTheCanvas) {
    const Vector2 canvas{1280, 720};
    const struct {
        Vector2 position;
        float size;
        Vector2 kept;
    } cases[] = {
        {{168, 406}, 175, {168, 406}},
        {{-500, 5000}, 175, {87.5f, 632.5f}},
        {{2000, -10}, 100, {1230, 50}},
        {{640, 360}, 900, {640, 360}},   // taller than the canvas: centred on that axis
        {{100, 100}, 2000, {640, 360}},  // larger than the canvas: centred
    };
    for (const auto& c : cases) {
        EXPECT_EQ(menu::KeepButtonInside(c.position, c.size, canvas), c.kept) << c.position.x << "," << c.position.y;
    }
}

}  // namespace
