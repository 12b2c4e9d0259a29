// A week list built the way the story menu builds its own: cells from a template, each cell's
// look sampled from a "scroll" clip at its place along the list, taps and drags through the real
// pointer routing of the headless media backend.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "platform/animator/StateAnimator.h"
#include "platform/media/MediaBackend.h"
#include "platform/render/InputEvent.h"
#include "platform/scroll/ScrollView.h"
#include "platform/scroll/Scroller.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "support/HeadlessGame.h"

using namespace platform;
using testing_support::HeadlessGame;

namespace {

struct WeekItem {
    SpritePtr picture;
};

struct WeekContext {
    int selectedIndex = -1;
    std::function<void(int)> onCellClicked;
};

class WeekCell : public ScrollCell<WeekItem, WeekContext> {
public:
    WeekCell() = default;
    WeekCell(const WeekCell& other) : ScrollCell(other) {}

    StateAnimator* animator = nullptr;
    Image* image = nullptr;
    Button* button = nullptr;
    float currentPosition = 0.0f;

    void UpdateContent(const WeekItem& item) override { image->sprite = item.picture; }
    void UpdatePosition(float position) override {
        currentPosition = position;
        static const StateKey kScroll("scroll");
        if (animator->IsActiveAndEnabled()) animator->Play(kScroll, StateAnimator::kAnyLayer, position);
        animator->speed = 0.0f;
    }

protected:
    void OnCreate() override {
        animator = gameObject().GetComponent<StateAnimator>();
        image = gameObject().GetComponent<Image>();
        button = gameObject().GetComponent<Button>();
    }
    void OnFirstActive() override {
        button->onClick.AddListener([this] {
            if (GetContext()->onCellClicked) GetContext()->onCellClicked(Index());
        });
    }
    void OnEnable() override {
        if (animator) UpdatePosition(currentPosition);
    }
};

class WeekList : public ScrollView<WeekItem, WeekContext> {
public:
    WeekList() = default;
    WeekList(const WeekList& other) : ScrollView(other) {}

    GameObject* cellTemplate = nullptr;
    Scroller* scroller = nullptr;
    std::vector<int> selections;

    void SelectCell(int index) {
        if (index < 0 || index >= ItemCount() || index == GetContext().selectedIndex) return;
        UpdateSelection(index);
        scroller->ScrollTo(index, 0.35f, Ease::OutCubic);
    }

protected:
    const GameObject* CellTemplate() const override { return cellTemplate; }
    void Initialize() override {
        ScrollView::Initialize();
        GetContext().onCellClicked = [this](int index) { SelectCell(index); };
        scroller->OnPositionChanged([this](float position) { UpdatePosition(position); });
        scroller->OnSelectionChanged([this](int index) { UpdateSelection(index); });
    }

private:
    void UpdateSelection(int index) {
        if (index == GetContext().selectedIndex) return;
        GetContext().selectedIndex = index;
        Refresh();
        selections.push_back(index);
    }
};

class WeekListTest : public ::testing::Test {
protected:
    void SetUp() override {
        media::MediaOptions options;
        options.display = media::Display::Headless;
        options.size = {1280, 720};
        media = std::make_unique<media::MediaBackend>(game.engine(), options);

        auto& canvasObject = game.MakeObject("Canvas");
        canvasObject.AddComponent<RectTransform>();
        canvasObject.AddComponent<Canvas>();

        auto& listObject = game.MakeObject("Week List", &canvasObject.transform);
        listObject.AddComponent<RectTransform>().sizeDelta = {600, 720};
        listObject.AddComponent<Image>().SetColor({1, 1, 1, 0});  // clear: only there to be hit
        scroller = &listObject.AddComponent<Scroller>();
        scroller->inertia = false;
        scroller->scrollSensitivity = 5.0f;  // one item per cell interval of the list's height
        list = &listObject.AddComponent<WeekList>();
        list->cellInterval = 0.2f;
        list->scroller = scroller;

        // The cell's place along the list runs from the top (y 360) to the bottom (y -360).
        auto scroll = std::make_shared<AnimationClip>();
        scroll->wrap = ClipWrap::Once;
        scroll->curves = {{ClipProperty::PositionY, {{0.0f, 360.0f}, {1.0f, -360.0f}}}};
        auto machine = std::make_shared<StateMachine>();
        machine->layers = {{"Base", {{"scroll", scroll, ""}}, ""}};

        auto& cellTemplate = game.MakeObject("Cell Template", &canvasObject.transform);
        cellTemplate.AddComponent<RectTransform>().sizeDelta = {600, 140};
        cellTemplate.AddComponent<Image>();
        cellTemplate.AddComponent<Button>();
        auto& animator = cellTemplate.AddComponent<StateAnimator>();
        animator.stateMachine = machine;
        animator.DrawInto<Image>();
        animator.PlaceBy<RectTransform>();
        cellTemplate.AddComponent<WeekCell>();
        cellTemplate.SetActive(false);
        list->cellTemplate = &cellTemplate;

        std::vector<WeekItem> items;
        for (int i = 0; i < 5; ++i) {
            pictures.push_back(std::make_shared<render::Sprite>());
            items.push_back({pictures.back()});
        }
        list->UpdateContents(items);
        scroller->SetTotalCount(static_cast<int>(items.size()));
        game.StepFrames(1);
    }

    // The cell showing item `index`, or nullptr when none does.
    WeekCell* CellOf(int index) const {
        for (int i = 0; i < list->CellCount(); ++i) {
            auto* cell = static_cast<WeekCell*>(list->CellAt(i));
            if (cell->IsVisible() && cell->Index() == index) return cell;
        }
        return nullptr;
    }

    float CellY(int index) const {
        const WeekCell* cell = CellOf(index);
        return cell ? cell->gameObject().GetComponent<RectTransform>()->anchoredPosition.y : 1e9f;
    }

    void Pointer(render::InputEventType type, Vector2 position) {
        media->PushEvent(render::PointerEvent(type, 0, position));
        game.StepFrames(1);
    }

    HeadlessGame game{60};
    std::unique_ptr<media::MediaBackend> media;
    Scroller* scroller = nullptr;
    WeekList* list = nullptr;
    std::vector<SpritePtr> pictures;
};

TEST_F(WeekListTest, CellsTakeTheirLookFromTheScrollClipAtTheirPlace) {
    // Position 0: item 0 in focus in the middle, items 1 and 2 below it, one interval apart.
    EXPECT_NEAR(CellY(0), 0.0f, 1e-3f);
    EXPECT_NEAR(CellY(1), -144.0f, 1e-3f);
    EXPECT_NEAR(CellY(2), -288.0f, 1e-3f);
    EXPECT_EQ(CellOf(3), nullptr);
    EXPECT_EQ(CellOf(2)->image->sprite, pictures[2]);
    EXPECT_TRUE(list->selections.empty());

    scroller->JumpTo(2);
    game.StepFrames(1);
    EXPECT_NEAR(CellY(0), 288.0f, 1e-3f);
    EXPECT_NEAR(CellY(2), 0.0f, 1e-3f);
    EXPECT_NEAR(CellY(4), -288.0f, 1e-3f);
    EXPECT_EQ(list->selections, (std::vector<int>{2}));
}

TEST_F(WeekListTest, TappingACellSelectsItAndScrollsItIntoFocus) {
    // Item 1's cell is 144 canvas units below the middle: y 504 on a 720 px high screen.
    Pointer(render::InputEventType::PointerDown, {640, 504});
    Pointer(render::InputEventType::PointerUp, {640, 504});
    EXPECT_EQ(list->selections, (std::vector<int>{1}));
    EXPECT_TRUE(scroller->IsScrolling());
    game.StepFrames(25);
    EXPECT_EQ(scroller->Position(), 1.0f);
    EXPECT_NEAR(CellY(1), 0.0f, 1e-3f);
    // Arriving reports item 1 again, which the list already holds: nothing more happens.
    EXPECT_EQ(list->selections, (std::vector<int>{1}));

    // Tapping the selected cell does nothing.
    Pointer(render::InputEventType::PointerDown, {640, 360});
    Pointer(render::InputEventType::PointerUp, {640, 360});
    EXPECT_FALSE(scroller->IsScrolling());
    EXPECT_EQ(list->selections, (std::vector<int>{1}));
}

TEST_F(WeekListTest, DraggingOverTheCellsScrollsAndSettlesOnAnItem) {
    // Pressed on item 0's button, then dragged up by 200 px: the drag goes to the list.
    Pointer(render::InputEventType::PointerDown, {640, 360});
    for (int i = 1; i <= 10; ++i) Pointer(render::InputEventType::PointerMove, {640, 360.0f - 20.0f * i});
    EXPECT_TRUE(scroller->IsDragging());
    EXPECT_NEAR(scroller->Position(), 200.0f / 144.0f, 1e-4f);
    EXPECT_NEAR(CellY(1), 200.0f - 144.0f, 1e-2f);  // the cells follow the finger
    Pointer(render::InputEventType::PointerUp, {640, 160});
    game.StepFrames(30);
    EXPECT_EQ(scroller->Position(), 1.0f);
    EXPECT_EQ(list->selections, (std::vector<int>{1}));  // settled there; the press was no tap
    EXPECT_NEAR(CellY(1), 0.0f, 1e-3f);
}

}  // namespace
